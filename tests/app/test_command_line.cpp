// The built program's two options, run where no display can be had: --help and --version
// print and exit 0 without starting the GUI; any other argument is ignored.

#include <sys/resource.h>
#include <QProcess>
#include <QtTest>

namespace {

struct Outcome {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program with no display: no X, no Wayland, no platform chosen by the environment.
Outcome run_without_display(const QStringList& args) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    program.setProcessEnvironment(env);
    // A program that aborts leaves no core file behind.
    program.setChildProcessModifier([] {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    });
    program.start(QStringLiteral(TOOL_PATH), args);
    Outcome outcome;
    outcome.finished = program.waitForFinished(60000);
    outcome.status = program.exitStatus();
    outcome.code = program.exitCode();
    outcome.out = program.readAllStandardOutput();
    outcome.err = program.readAllStandardError();
    return outcome;
}

}  // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
  private slots:
    void options_answer_without_a_display_data();
    void options_answer_without_a_display();
    void without_an_option_the_window_needs_a_display();
};

void CommandLineTest::options_answer_without_a_display_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("answer");  // "version" or "help"

    QTest::newRow("version") << QStringList{"--version"} << "version";
    QTest::newRow("help") << QStringList{"--help"} << "help";
    QTest::newRow("first option wins") << QStringList{"--help", "--version"} << "help";
    QTest::newRow("unknown arguments ignored")
        << QStringList{"--verbose", "file.json", "--version", "-x"} << "version";
}

void CommandLineTest::options_answer_without_a_display() {
    QFETCH(QStringList, args);
    QFETCH(QString, answer);

    const Outcome outcome = run_without_display(args);
    QVERIFY(outcome.finished);
    QCOMPARE(outcome.status, QProcess::NormalExit);
    QCOMPARE(outcome.code, 0);
    QCOMPARE(outcome.err, QByteArray());
    if (answer == "version") {
        QCOMPARE(outcome.out, QByteArray("CorviluxTest " PROJECT_VERSION "\n"));
    } else {
        QVERIFY2(outcome.out.startsWith("Usage: CorviluxTest [--help | --version]\n"),
                 outcome.out.constData());
        QVERIFY(outcome.out.contains("  --version  "));
        QVERIFY(outcome.out.contains("~/.config/CorviluxLib/CorviluxTest"));
    }
}

void CommandLineTest::without_an_option_the_window_needs_a_display() {
    // The same environment without an option fails: it truly has no display, so the exit
    // codes above come from answering before the GUI starts.
    const Outcome outcome = run_without_display({"--verbose"});
    QVERIFY(outcome.finished);
    QVERIFY(outcome.status != QProcess::NormalExit || outcome.code != 0);
    QVERIFY2(outcome.err.contains("display"), outcome.err.constData());
    QCOMPARE(outcome.out, QByteArray());
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "test_command_line.moc"
