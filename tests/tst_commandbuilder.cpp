/*
 * Checks how page settings and an address become a downloader's command line, and how typed retry
 * counts and speed limits are read. Each test is a pair: the _data slot fills a table, and the
 * slot of the same name runs once per row, fetching its columns by name. In the build rows, small
 * helpers make a Settings value, a row changes a few fields, and both results of
 * CommandBuilder::build are compared: the option text and the argument list. The retry and speed
 * limit tables test the reading of typed text on its own, while some build rows show the same
 * readings inside a whole command.
 */
#include "common/SpeedLimit.h"
#include "engine/CommandBuilder.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QtTest>

using CommandBuilder::Settings;
// Lets a Settings travel in a QVariant, which is how the "settings" column stores it and QFETCH
// gets it back. The macro specialises a Qt template, so it has to stand outside any namespace and
// name the type in full.
Q_DECLARE_METATYPE(CommandBuilder::Settings)

class TstCommandBuilder : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name: build_data() runs first, then build() once for each row.
    // Renaming one without the other would leave the test without its table.
    void build_data();
    void build();
    void retryCount_data();
    void retryCount();
    void speedLimit_data();
    void speedLimit();
};

namespace {
const QString Addr = QStringLiteral("https://video.example/watch?v=abc");
// Just a path in a string: the rows say through configFileExists whether the file counts as
// present, so nothing has to exist on disk.
const QString Conf = QStringLiteral("/home/u/youtube-dl.conf.txt");

// Settings with only the retry choice made. As the rows show, -1 gives no option, 0 gives
// "--retries 0", 1 takes the count from the text and 2 gives "infinite".
Settings retry(int option, const QString &text = QString())
{
    Settings s;
    s.retryOption = option;
    s.retryText = text;
    return s;
}

// Starts from retry(0), so each row built with it expects "--retries 0" ahead of the subtitle and
// limit options. The braces fill the extras in the order languages, embed, rate.
Settings extras(const QString &langs, bool embed, const QString &rate)
{
    Settings s = retry(0);
    s.extras = {langs, embed, rate};
    return s;
}
} // namespace

void TstCommandBuilder::build_data()
{
    // The values streamed into a row must follow the order and types of these columns, and QFETCH
    // in build() asks for the same names and types.
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QString>("address");
    // The option text holds the page's options and the download choices, each followed by a blank,
    // so it ends in one. The configuration file, the output template, "--" and the address show up
    // in the argument list only.
    QTest::addColumn<QString>("optionString");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("fresh settings: do not retry")
        << retry(0) << Addr << "--retries 0 " << QStringList{"--retries", "0", "--", Addr};

    Settings worked = retry(1, "10");
    worked.geoBypassCountry = true;
    worked.countryCode = "GB";
    worked.noPlaylist = true;
    QTest::newRow("country, no playlist, retry 10")
        << worked << Addr << "--geo-bypass-country GB --no-playlist --retries 10 "
        << QStringList{"--geo-bypass-country", "GB", "--no-playlist", "--retries", "10", "--", Addr};

    // Everything is ticked at once to pin the order. The code "  de " also has to lose its blanks,
    // and option 2 needs no retry text.
    Settings all = retry(2);
    all.geoBypass = true;
    all.geoBypassCountry = true;
    all.countryCode = "  de ";
    all.noPlaylist = true;
    all.yesPlaylist = true;
    QTest::newRow("every option keeps the original order, infinite unquoted")
        << all << Addr << "--geo-bypass --geo-bypass-country de --no-playlist --yes-playlist --retries infinite "
        << QStringList{"--geo-bypass",
                       "--geo-bypass-country",
                       "de",
                       "--no-playlist",
                       "--yes-playlist",
                       "--retries",
                       "infinite",
                       "--",
                       Addr};

    // Three blanks trim to nothing, so the option goes along with its value. Passed alone, it
    // would take the next argument, "--retries", as the country.
    Settings noCode = retry(0);
    noCode.geoBypassCountry = true;
    noCode.countryCode = "   ";
    QTest::newRow("country ticked without a code leaves the option out")
        << noCode << Addr << "--retries 0 " << QStringList{"--retries", "0", "--", Addr};

    QTest::newRow("retry with a fraction is rounded")
        << retry(1, "2.5") << Addr << "--retries 3 " << QStringList{"--retries", "3", "--", Addr};
    QTest::newRow("retry 0 equals do not retry")
        << retry(1, "0") << Addr << "--retries 0 " << QStringList{"--retries", "0", "--", Addr};
    // With no retry option and nothing ticked the option text is empty, without even a blank, and
    // the arguments are just "--" and the address.
    QTest::newRow("no retry option selected") << retry(-1) << Addr << "" << QStringList{"--", Addr};

    Settings withConf = retry(0);
    withConf.configFile = Conf;
    withConf.configFileExists = true;
    withConf.geoBypass = true;
    QTest::newRow("existing configuration file comes first")
        << withConf << Addr << "--geo-bypass --retries 0 "
        << QStringList{"--config-location", Conf, "--geo-bypass", "--retries", "0", "--", Addr};

    // The path is not empty here, so it is the false flag alone that keeps "--config-location"
    // out.
    Settings missingConf = retry(0);
    missingConf.configFile = "<%ConfigurationFilePath%>";
    missingConf.configFileExists = false;
    QTest::newRow("missing configuration file is not passed")
        << missingConf << Addr << "--retries 0 " << QStringList{"--retries", "0", "--", Addr};

    // Without the file the downloader would save into its working folder:
    // the command names the page's folder itself, last before the address.
    const QString Tmpl = QStringLiteral("~/Videos/100%%/%(title)s.%(ext)s");
    // The template's percent signs and "~" must arrive unchanged as the single argument after
    // "-o", which itself comes after the download choices.
    Settings noFile = retry(0);
    noFile.configFile = Conf;
    noFile.configFileExists = false;
    noFile.outputTemplate = Tmpl;
    noFile.choiceOptions = QStringList{"-f", "ba"};
    QTest::newRow("no configuration file: the page's folder as output template")
        << noFile << Addr << "--retries 0 -f ba "
        << QStringList{"--retries", "0", "-f", "ba", "-o", Tmpl, "--", Addr};
    Settings noPath = retry(-1);
    noPath.outputTemplate = Tmpl;
    QTest::newRow("no configuration file known: the same")
        << noPath << Addr << "" << QStringList{"-o", Tmpl, "--", Addr};
    // Same settings as noFile but for the flag. The template is still set, yet "-o" must go: given
    // on the command line it would override the one in the configuration file.
    Settings fileWins = noFile;
    fileWins.configFileExists = true;
    QTest::newRow("with the file, its template alone")
        << fileWins << Addr << "--retries 0 -f ba "
        << QStringList{"--config-location", Conf, "--retries", "0", "-f", "ba", "--", Addr};

    // After "--" the downloader reads no more options, so "--exec rm" can only be an address. It
    // also stays one argument despite its blank.
    QTest::newRow("address that looks like an option stays the address")
        << retry(0) << "--exec rm"
        << "--retries 0 " << QStringList{"--retries", "0", "--", "--exec rm"};
    QTest::newRow("address with quotes and blanks is one argument")
        << retry(0) << "http://x/\"a b\\\""
        << "--retries 0 " << QStringList{"--retries", "0", "--", "http://x/\"a b\\\""};
    QTest::newRow("empty address is an empty last argument")
        << retry(0) << ""
        << "--retries 0 " << QStringList{"--retries", "0", "--", ""};

    // The download choices' options follow the page's, before "--", each
    // one argument however it is spelt.
    Settings choices = retry(1, "4");
    // The browser value has blanks and both kinds of quote. In the option text it is joined as it
    // is, so that text cannot be split back into arguments; the list keeps the value whole.
    choices.configFile = Conf;
    choices.configFileExists = true;
    choices.noPlaylist = true;
    choices.choiceOptions = QStringList{"-f", "ba", "--cookies-from-browser", "chrome:/home/Jo \"Q\" O'Neil/g c"};
    QTest::newRow("download choices after the page's options")
        << choices << Addr
        << "--no-playlist --retries 4 -f ba --cookies-from-browser chrome:/home/Jo \"Q\" O'Neil/g c "
        << QStringList{"--config-location",
                       Conf,
                       "--no-playlist",
                       "--retries",
                       "4",
                       "-f",
                       "ba",
                       "--cookies-from-browser",
                       "chrome:/home/Jo \"Q\" O'Neil/g c",
                       "--",
                       Addr};
    Settings sortOnly = retry(-1);
    sortOnly.choiceOptions = QStringList{"-S", "res:720"};
    QTest::newRow("download choices without any page option")
        << sortOnly << Addr << "-S res:720 " << QStringList{"-S", "res:720", "--", Addr};

    // Subtitles and the speed limit: after everything else, before "--".
    QTest::newRow("subtitles in one language")
        << extras("en", false, "") << Addr << "--retries 0 --write-subs --sub-langs en "
        << QStringList{"--retries", "0", "--write-subs", "--sub-langs", "en", "--", Addr};
    // Split at the commas, the text gives " de", " en ", an empty piece and "en.* ". Trimmed, and
    // with the empty piece dropped, they join to "de,en,en.*".
    QTest::newRow("subtitles put into the video, languages as typed")
        << extras(" de, en ,,en.* ", true, "") << Addr
        << "--retries 0 --write-subs --sub-langs de,en,en.* --embed-subs "
        << QStringList{"--retries", "0", "--write-subs", "--sub-langs", "de,en,en.*", "--embed-subs", "--", Addr};
    // No language is left of " , ", so embedding, though ticked, adds neither "--write-subs" nor
    // "--embed-subs".
    QTest::newRow("the tick alone asks for nothing")
        << extras(" , ", true, "") << Addr << "--retries 0 " << QStringList{"--retries", "0", "--", Addr};
    QTest::newRow("speed limit") << extras("", false, " 1.5M ") << Addr << "--retries 0 --limit-rate 1.5M "
                                 << QStringList{"--retries", "0", "--limit-rate", "1.5M", "--", Addr};
    // The builder drops an unreadable limit without a word; the message for the user comes from
    // speedlimit::problem, tested in speedLimit().
    QTest::newRow("a speed limit that is none is left out")
        << extras("", false, "1,5M") << Addr << "--retries 0 " << QStringList{"--retries", "0", "--", Addr};
    Settings both = extras("en", true, "300K");
    both.choiceOptions = QStringList{"-f", "ba"};
    QTest::newRow("subtitles and limit after the download choices")
        << both << Addr << "--retries 0 -f ba --write-subs --sub-langs en --embed-subs --limit-rate 300K "
        << QStringList{"--retries",    "0",    "-f", "ba", "--write-subs", "--sub-langs", "en", "--embed-subs",
                       "--limit-rate", "300K", "--", Addr};
    // A language that looks like an option is still the option's value.
    QTest::newRow("a language like an option stays its value")
        << extras("-x", false, "") << Addr << "--retries 0 --write-subs --sub-langs -x "
        << QStringList{"--retries", "0", "--write-subs", "--sub-langs", "-x", "--", Addr};
}

void TstCommandBuilder::build()
{
    QFETCH(Settings, settings);
    QFETCH(QString, address);
    QFETCH(QString, optionString);
    QFETCH(QStringList, arguments);

    const CommandBuilder::Command c = CommandBuilder::build(settings, address);
    // A failed QCOMPARE leaves the function, so when the option text differs, the argument list of
    // that row is not compared.
    QCOMPARE(c.optionString, optionString);
    QCOMPARE(c.arguments, arguments);
}

void TstCommandBuilder::retryCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("count");
    QTest::newRow("whole") << "5"
                           << "5";
    // Blanks are skipped even between digits, so "1" and "0" join to 10, and reading stops at the
    // "t".
    QTest::newRow("blanks and trailing text") << " 1 0 times"
                                              << "10";
    // A half goes up, not to the nearest even number, which would give 2.
    QTest::newRow("half rounds up") << "2.5"
                                    << "3";
    QTest::newRow("below half rounds down") << "2.49"
                                            << "2";
    QTest::newRow("exponent") << "1E3"
                              << "1000";
    QTest::newRow("negative becomes 0") << "-4"
                                        << "0";
    // The result is text, so the sign matters: it has to be "0", not "-0".
    QTest::newRow("small negative becomes 0") << "-0.4"
                                              << "0";
    QTest::newRow("no number") << "abc"
                               << "0";
    QTest::newRow("empty") << ""
                           << "0";
}

void TstCommandBuilder::retryCount()
{
    QFETCH(QString, text);
    QFETCH(QString, count);
    QCOMPARE(CommandBuilder::retryCount(text), count);
}

void TstCommandBuilder::speedLimit_data()
{
    QTest::addColumn<QString>("text");
    // An empty "passed" does not by itself mean a refusal: blank text sets no limit and is
    // accepted, while "1,5M" sets none and is refused. That is why "refused" has its own column.
    QTest::addColumn<QString>("passed"); // empty: none
    QTest::addColumn<bool>("refused");   // told at "Save Settings"
    QTest::newRow("empty: no limit") << ""
                                     << "" << false;
    QTest::newRow("blanks: no limit") << "   "
                                      << "" << false;
    QTest::newRow("kilobytes") << "300K"
                               << "300K" << false;
    QTest::newRow("megabytes with a fraction") << "1.5M"
                                               << "1.5M" << false;
    QTest::newRow("lower case, blanks around") << " 50k "
                                               << "50k" << false;
    QTest::newRow("gigabytes") << "1G"
                               << "1G" << false;
    QTest::newRow("bytes") << "2048"
                           << "2048" << false;
    QTest::newRow("comma for the fraction") << "1,5M"
                                            << "" << true;
    // Zero is refused rather than read as "no limit"; leaving the field empty is the way to ask
    // for that.
    QTest::newRow("nought") << "0K"
                            << "" << true;
    QTest::newRow("nought with a fraction") << "0.0"
                                            << "" << true;
    QTest::newRow("negative") << "-300K"
                              << "" << true;
    QTest::newRow("a unit after the multiple") << "300KB/s"
                                               << "" << true;
    QTest::newRow("blank inside") << "300 K"
                                  << "" << true;
    QTest::newRow("no number") << "fast"
                               << "" << true;
    // A dot needs digits after it, so "3.M" is refused where "1.5M" passes.
    QTest::newRow("a dot without a fraction") << "3.M"
                                              << "" << true;
    QTest::newRow("two multiples") << "3KM"
                                   << "" << true;
}

void TstCommandBuilder::speedLimit()
{
    QFETCH(QString, text);
    QFETCH(QString, passed);
    QFETCH(bool, refused);
    QCOMPARE(speedlimit::normalized(text), passed);
    // An empty text means the input is acceptable, so being refused and having a message are the
    // same thing.
    const QString problem = speedlimit::problem(text);
    QCOMPARE(!problem.isEmpty(), refused);
    // The message has to quote what was typed, without its outer blanks, and contain "300K", a
    // form that is accepted.
    if (refused)
        QVERIFY2(problem.contains(text.trimmed()) && problem.contains(QLatin1String("300K")), qPrintable(problem));
}

ZOK_TEST_MAIN(TstCommandBuilder)
#include "tst_commandbuilder.moc"
