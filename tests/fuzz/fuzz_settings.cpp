// The stored settings, fed as arbitrary bytes of the settings file and read
// by the program's own start-up reading into the settings page's controls.
// Checked: check boxes only ever hold 0 or 1, at most one option of a group
// is selected, the typed settings hold what the page shows, and reading
// never changes the file.
#include "FuzzSupport.h"

#include "app/SettingsBinding.h"
#include "app/SettingsStore.h"
#include "app/StartUp.h"
#include "common/UserSettings.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

struct Window
{
    Form1 *form = nullptr; // lives as long as the application object
    SettingsStore *store = nullptr;
    UserSettings *settings = nullptr;
    SettingsBinding *binding = nullptr;
};

Window &window()
{
    fuzz::application();
    static Window w;
    if (!w.form) {
        w.form = StartUp::Main();
        w.store = w.form->findChild<SettingsStore *>();
        w.settings = w.form->findChild<UserSettings *>();
        w.binding = w.form->findChild<SettingsBinding *>();
        FUZZ_CHECK(w.store && w.settings && w.binding);
    }
    return w;
}

int selectedCount(const ctl::ControlArray<ctl::OptionButton> &group)
{
    int n = 0;
    for (const auto &[i, option] : group)
        n += option && option->isChecked();
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Window &w = window();
    const QByteArray contents = fuzz::bytes(data, size);
    const QString path = SettingsStore::filePath();
    FUZZ_CHECK(path == fuzz::world().settingsFile());
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(contents) == contents.size());
        FUZZ_CHECK(file.flush());
        // A new time for every input: the settings reader re-reads a file
        // only when its size or time has changed.
        static qint64 stamp = 1'000'000'000;
        FUZZ_CHECK(file.setFileTime(QDateTime::fromSecsSinceEpoch(++stamp), QFileDevice::FileModificationTime));
    }

    w.store->Load(1, SettingsStore::lastRow());

    Form1 &f = *w.form;
    for (int i = 0; i <= 5; ++i)
        FUZZ_CHECK(f.Check1[i]->value() == 0 || f.Check1[i]->value() == 1);
    FUZZ_CHECK(selectedCount(f.Option1) <= 1);
    FUZZ_CHECK(selectedCount(f.Option2) <= 1);
    FUZZ_CHECK(w.settings->values() == w.binding->PageValues());

    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    FUZZ_CHECK(file.readAll() == contents);
    return 0;
}
