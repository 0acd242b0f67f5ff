#include "app/StartUp.h"

#include "ui/Form1.h"

namespace StartUp {

void FormLoad(Form1 &) {}

Form1 *Main()
{
    auto *f = new Form1;
    FormLoad(*f);
    f->show();
    return f;
}

} // namespace StartUp
