// Runs a fuzz target over stored inputs without libFuzzer, so the seed corpus
// and the regression inputs are checked in every build: each argument is a
// folder whose files (hidden ones aside) are fed to the target one by one.
// A folder that is missing fails the run, so a mistyped path cannot pass.
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char *argv[])
{
    int fed = 0;
    for (int i = 1; i < argc; ++i) {
        const QDir folder(QString::fromLocal8Bit(argv[i]));
        if (!folder.exists()) {
            std::fprintf(stderr, "no such folder: %s\n", argv[i]);
            return 2;
        }
        const QStringList names = folder.entryList(QDir::Files, QDir::Name);
        for (const QString &name : names) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
                return 2;
            }
            const QByteArray input = file.readAll();
            std::printf("%s (%lld bytes)\n", qPrintable(file.fileName()), static_cast<long long>(input.size()));
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()),
                                   static_cast<size_t>(input.size()));
            ++fed;
        }
    }
    std::printf("%d inputs, no invariant broken\n", fed);
    if (fed == 0) {
        std::fprintf(stderr, "no inputs found\n");
        return 2;
    }
    return 0;
}
