#include "ui/ResizeRules.h"

#include "ui/Form1.h"

ResizeRules::ResizeRules(Form1 &form) : QObject(&form), f(form) {}

void ResizeRules::windowRules() {}
void ResizeRules::areaRules(int) {}
void ResizeRules::titleBarRules() {}
void ResizeRules::pageRules() {}
