// The settings file and the parameter file: loading, the exact text layout, and saving, also
// on a full disk and into a read-only folder.

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <functional>

#include "settings/config_file.h"
#include "settings/json_layout.h"
#include "settings/json_values.h"
#include "settings/param_file.h"
#include "support/test_support.h"

using settings::ConfigFile;
using settings::ordered_json;
using settings::ParamFile;
using test_support::capture_stdout;
using test_support::read_file;
using test_support::write_file;

namespace {

// No room for any file to grow while it lives, as on a full disk: a write to a file fails
// (with EFBIG rather than ENOSPC), for any user, root or not. The limit is the process's file
// size limit; SIGXFSZ, which would end the process, is ignored meanwhile. Both are as before
// once it goes.
class NoRoomForFiles {
  public:
    // room: the bytes a file may still take.
    explicit NoRoomForFiles(rlim_t room = 0) {
        // The old limit is stored before anything changes, since the destructor puts it back. When
        // this or a later step fails, the constructor just returns and the flags tell the
        // destructor what there is to undo.
        if (::getrlimit(RLIMIT_FSIZE, &limit_before_) != 0)
            return;
        // The signal is ignored before the limit drops. In the other order a write in between
        // could end the process.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        if (::sigaction(SIGXFSZ, &ignore, &signal_before_) != 0)
            return;
        // Each step has its own flag: if setrlimit fails below, the destructor still restores the
        // signal and leaves the limit alone.
        signal_set_ = true;
        // Only the soft limit is lowered. The hard limit stays, so that the process can raise the
        // soft one again without being root.
        rlimit none = limit_before_;
        // The limit is a file's total size, so room is exact for a file that starts empty: with
        // 10, the first 10 bytes are taken and the next write fails.
        none.rlim_cur = room;
        limit_set_ = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~NoRoomForFiles() {
        // Undone in reverse order: the limit rises first, so that the signal never has its old
        // action back while the limit is still low.
        if (limit_set_)
            ::setrlimit(RLIMIT_FSIZE, &limit_before_);
        if (signal_set_)
            ::sigaction(SIGXFSZ, &signal_before_, nullptr);
    }
    // A copy would restore the limit and the signal when it went, while the first object still
    // counts on them.
    NoRoomForFiles(const NoRoomForFiles&) = delete;
    NoRoomForFiles& operator=(const NoRoomForFiles&) = delete;

    // The constructor reports no failure itself, so a test has to ask here first; otherwise it
    // could run with no limit set.
    bool in_force() const { return limit_set_; }

  private:
    rlimit limit_before_{};
    struct sigaction signal_before_ {};
    bool signal_set_ = false;
    bool limit_set_ = false;
};

// Permission bits stop nothing for root: saves that must meet them run in a child process
// as the user nobody.
constexpr uid_t kNobody = 65534;
// Used as exit codes of the child. Failing to give up root has its own code because the test is
// then skipped, not failed.
enum ChildExit { kSaved = 0, kThrew = 1, kCannotDropRoot = 2 };

struct ChildSave {
    int exit_code = -1;  // a ChildExit; -1 when the child did not end normally
    QByteArray message;  // the SettingsError's message
};

// Runs save in a forked child that first gives up root, when it has it.
ChildSave save_as_nobody(const std::function<void()>& save) {
    // The exit code has room for a small number only, so the exception's text travels through this
    // pipe.
    int pipefd[2];
    if (::pipe(pipefd) != 0)
        return {};
    // The child works on its own copy of memory. What save changes in an object is not seen by the
    // parent, which learns the outcome from the pipe, the exit code and the files on disk.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipefd[0]);
        // Groups first, user last, because the right to change groups goes with root. The setres
        // calls set the real, effective and saved ids together, so no way back to root is left.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
             ::setresuid(kNobody, kNobody, kNobody) != 0)) {
            ::_exit(kCannotDropRoot);
        }
        // Every way out of this part is _exit, not return or exit: the child is a copy of the
        // running test and must neither go on with the other tests nor flush output that the
        // parent also holds.
        try {
            save();
        } catch (const settings::SettingsError& e) {
            // The result is taken only to satisfy the compiler. A message lost here would show in
            // the parent as a text that does not match.
            [[maybe_unused]] const ssize_t written =
                ::write(pipefd[1], e.what(), std::strlen(e.what()));
            ::_exit(kThrew);
        }
        ::_exit(kSaved);
    }
    ::close(pipefd[1]);
    // The parent has just closed its own write end. While it stayed open, the loop below would
    // never see the end of the data and would wait for ever.
    ChildSave result;
    char buffer[512];
    ssize_t n = 0;
    // The pipe is emptied before waiting for the child: a child blocked on a full pipe could never
    // exit.
    while ((n = ::read(pipefd[0], buffer, sizeof buffer)) > 0)
        result.message.append(buffer, n);
    ::close(pipefd[0]);
    int status = 0;
    // After a failed fork pid is -1, which waitpid would take as "any child"; the check avoids
    // that and exit_code stays -1. A child ended by a signal also leaves it at -1.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exit_code = WEXITSTATUS(status);
    return result;
}

// As root, hands the path to nobody; otherwise it already is the tester's own.
bool give_to_nobody(const QString& path) {
    // For an ordinary user the first part is already true and chown is not called, since only root
    // may give files away.
    return ::geteuid() != 0 || ::chown(qPrintable(path), kNobody, kNobody) == 0;
}

// Whether every folder above path lets others pass through.
bool others_can_reach(const QString& path) {
    // Starts with the folder that holds path and stops before the root folder. For /tmp/abc it
    // looks at /tmp alone; abc itself is given to nobody by the test.
    for (QDir dir = QFileInfo(path).dir(); !dir.isRoot(); dir.cdUp()) {
        if (!QFileInfo(dir.path()).permission(QFileDevice::ExeOther))
            return false;
    }
    return true;
}

}  // namespace

// The tests share one temporary folder, so each uses file names of its own. The name
// never-there.json is kept free: nothing saves to it, and loading it gives a plain set of defaults
// to compare with.
class SettingsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }

  private slots:
    void defaults_are_written_byte_for_byte();
    void every_form_round_trips_unchanged();
    void unusable_file_gives_defaults_silently_data();
    void unusable_file_gives_defaults_silently();
    void byte_order_mark_is_skipped();
    void unreadable_file_is_kept_before_the_first_save_data();
    void unreadable_file_is_kept_before_the_first_save();
    void non_object_document_gives_defaults_data();
    void non_object_document_gives_defaults();
    void members_are_taken_unchanged_and_unknown_ones_dropped();
    void failed_save_throws_and_leaves_old_file();
    void full_disk_keeps_the_old_file_data();
    void full_disk_keeps_the_old_file();
    void save_into_a_read_only_folder_data();
    void save_into_a_read_only_folder();
    void floats_are_written_in_shortest_form_data();
    void floats_are_written_in_shortest_form();
    void nested_document_layout();
    void whole_number_reader_data();
    void whole_number_reader();
    void param_file_cases_data();
    void param_file_cases();
    void param_file_write_back_layout();
    void param_non_object_is_logged_and_replaced();
};

// Compares a save of untouched defaults with a stored file, so a change to a default, to the order
// of the members or to the layout shows up here.
void SettingsTest::defaults_are_written_byte_for_byte() {
    const QString p = path("defaults.json");
    ConfigFile config(p);
    const QByteArray silent = capture_stdout([&] { config.save(); });
    QVERIFY(silent.isEmpty());
    const QByteArray expected = read_file(QStringLiteral(FIXTURE_DIR "/defaults_only.json"));
    // Two empty results would also be equal, so the expected text must hold something first.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(read_file(p), expected);
    // The layout ends with the closing brace. The comparison above covers this too, but here the
    // rule is stated by itself.
    QVERIFY(!read_file(p).endsWith('\n'));
}

void SettingsTest::every_form_round_trips_unchanged() {
    // Each field in the other form that the pages store, a non-ASCII palette entry and a
    // negative position: load and save must give the same bytes, cycle after cycle.
    const QString p = path("forms.json");
    // Loads defaults from a file that does not exist; filepath is pointed at the real target
    // before the save, because save writes to wherever filepath says then.
    ConfigFile first(path("unused.json"));
    first.serportnumber = -1;
    first.serportname = "/dev/ttyACM0";
    // A number held as text beside a plain number in the next line: the type must survive, so the
    // file has "255" in quotes and 256 without.
    first.maxLEDcount = "255";
    first.lastLedCount = 256;
    first.lastLed = 17;
    first.pos_x = -50;
    first.pos_y = 20;
    first.colorview = 0;
    first.startpage = 1;
    first.led_correction_r = "100";
    first.led_correction_g = "69";
    first.led_correction_b = "94";
    first.use_led_correction = 1;
    first.old_color = "#ffcc00";
    // The last entry holds quotes, a backslash and a tab, the characters that need an escape in
    // JSON.
    first.palette =
        ordered_json::array({"Kerze \n 1500K", "Gl\xC3\xBChlampe \n 2600K", "\"q\"\\\t"});
    first.filepath = p;
    first.save();
    const QByteArray written = read_file(p);
    QVERIFY(written.contains("\"maxLEDcount\": \"255\",\n"));
    QVERIFY(written.contains("\"old_color\": \"#ffcc00\",\n"));
    QVERIFY(written.contains("\"use_led_correction\": 1,\n"));
    QVERIFY(written.contains("\"Gl\xC3\xBChlampe \\n 2600K\""));
    QVERIFY(written.contains("\"\\\"q\\\"\\\\\\t\""));
    // Each round starts from the file that the round before it wrote and is compared with the
    // first text, so a small drift that builds up over several saves is caught as well.
    for (int cycle = 0; cycle < 3; ++cycle) {
        ConfigFile again(p);
        QCOMPARE(again.maxLEDcount, ordered_json("255"));
        QCOMPARE(again.use_led_correction, ordered_json(1));
        QCOMPARE(again.pos_x, ordered_json(-50));
        again.save();
        QCOMPARE(read_file(p), written);
    }
}

// Each row is a file from which nothing can be taken. All must end in the same state as a missing
// file, with nothing printed on standard output.
void SettingsTest::unusable_file_gives_defaults_silently_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("as_directory");
    QTest::newRow("missing") << QByteArray() << false;
    // A folder under the file's name exists but cannot be read as a file, which works for root
    // too, whom permissions would not stop.
    QTest::newRow("unreadable (a directory)") << QByteArray() << true;
    QTest::newRow("empty") << QByteArray("") << false;
    // The text breaks off after a complete member. That pos_x of 5 must not be kept: a file is
    // taken as a whole or not at all.
    QTest::newRow("invalid JSON") << QByteArray("{\"pos_x\": 5,") << false;
    QTest::newRow("invalid UTF-8") << QByteArray("{\"serportname\": \"\xFF\xFE\"}") << false;
    // The first object is valid by itself; what follows it makes the whole file invalid.
    QTest::newRow("two documents") << QByteArray("{} {}") << false;
}

void SettingsTest::unusable_file_gives_defaults_silently() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, as_directory);
    // The row's name goes into the file name, so that no row finds the file or folder of another.
    const QString p = path(QStringLiteral("unusable_%1.json").arg(QTest::currentDataTag()));
    if (as_directory) {
        // The rows "missing" and "empty" hold the same empty bytes, so the row's name decides
        // whether a file is written.
        QVERIFY(QDir().mkpath(p));
    } else if (QByteArray(QTest::currentDataTag()) != "missing") {
        QVERIFY(write_file(p, bytes));
    }
    std::unique_ptr<ConfigFile> config;
    // The object is created inside the capture because loading happens in the constructor; the
    // pointer keeps it for the checks that follow.
    const QByteArray out = capture_stdout([&] { config = std::make_unique<ConfigFile>(p); });
    QCOMPARE(out, QByteArray());
    ConfigFile defaults(path("never-there.json"));
    QCOMPARE(config->to_json(), defaults.to_json());
}

void SettingsTest::byte_order_mark_is_skipped() {
    // As an editor on Windows writes the file: a byte-order mark and CR LF line ends. It is
    // read, and written back in the program's own layout, without the mark.
    const QString p = path("bom.json");
    QVERIFY(write_file(p,
                       "\xEF\xBB\xBF{\r\n    \"serportname\": \"COM7\",\r\n    \"lastLed\": 12,"
                       "\r\n    \"palette\": [\"Kerze \\n 1500K\"]\r\n}\r\n"));
    ConfigFile config(p);
    QCOMPARE(config.serportname, ordered_json("COM7"));
    QCOMPARE(config.lastLed, ordered_json(12));
    QCOMPARE(config.palette, ordered_json::array({"Kerze \n 1500K"}));
    // Nothing on standard error means that the mark did not make the file count as unreadable, so
    // no copy was announced.
    const QByteArray errors = test_support::capture_stderr([&] { config.save(); });
    QCOMPARE(errors, QByteArray());
    const QByteArray written = read_file(p);
    // One check for several rules: no mark before the brace, LF line ends, and serportnumber,
    // which the file did not name, added first with its default.
    QVERIFY(written.startsWith("{\n    \"serportnumber\": 0,\n    \"serportname\": \"COM7\",\n"));
    QVERIFY(written.contains("\"lastLed\": 12,\n"));
    QVERIFY(!QFileInfo::exists(p + ".unreadable"));
}

// What happens to a file that could not be understood when a save is about to replace it: its
// bytes are kept under another name, once, and only if there is something to lose.
void SettingsTest::unreadable_file_is_kept_before_the_first_save_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("earlier_copy");  // empty: none
    QTest::addColumn<QString>("kept_as");          // empty: no copy is made
    const QByteArray comma = "{\n    \"lastLed\": 12,\n}";
    QTest::newRow("a trailing comma") << comma << QByteArray() << ".unreadable";
    QTest::newRow("invalid UTF-8")
        << QByteArray("{\"serportname\": \"\xFF\"}") << QByteArray() << ".unreadable";
    // A lone 5 is valid JSON, but no settings can be taken from it, so it is kept like a broken
    // file.
    QTest::newRow("no object") << QByteArray("5") << QByteArray() << ".unreadable";
    // Every bracket is closed, so only the depth of 600 arrays sets this text apart from ordinary
    // JSON.
    QTest::newRow("nested too deep")
        << QByteArray(600, '[') + QByteArray(600, ']') << QByteArray() << ".unreadable";
    // The first name is taken by other bytes. That older copy must not be overwritten, so the new
    // one gets a number.
    QTest::newRow("beside an earlier, other copy") << comma << QByteArray("{,}") << ".unreadable-2";
    // The copy already there has the same bytes, so no second one is made and nothing is
    // announced.
    QTest::newRow("kept by an earlier save") << comma << comma << ".unreadable";
    QTest::newRow("readable: replaced")
        << QByteArray("{\"lastLed\": 12}") << QByteArray() << QString();
    // An empty file holds nothing that could be lost and is replaced without a copy.
    QTest::newRow("empty: nothing to keep") << QByteArray() << QByteArray() << QString();
}

void SettingsTest::unreadable_file_is_kept_before_the_first_save() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, earlier_copy);
    QFETCH(QString, kept_as);
    // A folder of its own for each row, because the test counts all the files in it.
    const QTemporaryDir dir;
    const QString p = dir.filePath("CorviluxTest_config.json");
    QVERIFY(write_file(p, bytes));
    if (!earlier_copy.isEmpty())
        QVERIFY(write_file(p + ".unreadable", earlier_copy));
    ConfigFile config(p);
    config.lastLed = 3;
    // The message is expected from the save and not from loading: up to this point the old file is
    // still in its place.
    QByteArray errors = test_support::capture_stderr([&] { config.save(); });
    // The save itself must succeed in every row, with or without a copy: a fresh load finds the 3.
    QCOMPARE(ConfigFile(p).lastLed, ordered_json(3));
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    if (kept_as.isEmpty()) {
        QCOMPARE(errors, QByteArray());
        QCOMPARE(files, QStringList{"CorviluxTest_config.json"});
        return;
    }
    QCOMPARE(read_file(p + kept_as), bytes);
    // The settings file and its copy make 2. With an older copy of other content it is 3: the
    // file, .unreadable and .unreadable-2.
    QCOMPARE(files.size(), earlier_copy.isEmpty() || earlier_copy == bytes ? 2 : 3);
    // One line names the copy when it is made.
    QCOMPARE(errors, earlier_copy == bytes
                         ? QByteArray()
                         : p.toUtf8() +
                               " holds no settings that could be read; kept unchanged as " +
                               (p + kept_as).toUtf8() + "\n");
    // The next save replaces a file it wrote itself: nothing more is kept.
    errors = test_support::capture_stderr([&] { config.save(); });
    QCOMPARE(errors, QByteArray());
    // The same names as after the first save, so no further copy has appeared.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), files);
}

// The rows fix when a valid document that is no object is reported: numbers, true, false and null
// are, while an array or a string is reported only if it names a member. The values are the
// defaults either way.
void SettingsTest::non_object_document_gives_defaults_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("logged");
    QTest::newRow("number") << QByteArray("5") << QByteArray("Error in Config File\n5\n");
    QTest::newRow("true") << QByteArray("true") << QByteArray("Error in Config File\ntrue\n");
    QTest::newRow("false") << QByteArray("false") << QByteArray("Error in Config File\nfalse\n");
    QTest::newRow("null") << QByteArray("null") << QByteArray("Error in Config File\nnull\n");
    // The document is printed from its parsed form, so the space after the comma is gone.
    QTest::newRow("array naming a member")
        << QByteArray("[1, \"pos_x\"]") << QByteArray("Error in Config File\n[1,\"pos_x\"]\n");
    QTest::newRow("array without a member name") << QByteArray("[\"x\", 3]") << QByteArray();
    // For a string it is enough that a member's name occurs somewhere in it; the array row above
    // has the name as a whole element.
    QTest::newRow("string containing a member name")
        << QByteArray("\"see palette\"") << QByteArray("Error in Config File\n\"see palette\"\n");
    QTest::newRow("string without a member name") << QByteArray("\"hello\"") << QByteArray();
}

void SettingsTest::non_object_document_gives_defaults() {
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, logged);
    // The rows share this file name, so each one writes its document over the one before.
    const QString p = path("nonobject.json");
    QVERIFY(write_file(p, document));
    std::unique_ptr<ConfigFile> config;
    const QByteArray out = capture_stdout([&] { config = std::make_unique<ConfigFile>(p); });
    QCOMPARE(out, logged);
    QCOMPARE(config->to_json(), ConfigFile(path("never-there.json")).to_json());
}

void SettingsTest::members_are_taken_unchanged_and_unknown_ones_dropped() {
    const QString p = path("types.json");
    // Three members of a type the program does not expect, one unknown name and a CR LF line end
    // within the same document.
    QVERIFY(
        write_file(p, "{\"palette\": {}, \"pos_x\": \"abc\", \"extra\": 1,\r\n \"lastLed\": 3.5}"));
    ConfigFile config(p);
    QCOMPARE(config.pos_x, ordered_json("abc"));
    // An object where an array is expected stays as it is in the member. Falling back to the
    // default palette is the work of the reader, so that a save does not lose what the user wrote.
    QCOMPARE(config.palette, ordered_json::object());
    QCOMPARE(config.lastLed, ordered_json(3.5));
    // Pos_y is not in the file and has its default, although pos_x beside it holds an unusable
    // value.
    QCOMPARE(config.pos_y, ordered_json(100));
    config.save();
    const QByteArray saved = read_file(p);
    QVERIFY(saved.contains("    \"pos_x\": \"abc\",\n"));
    QVERIFY(saved.contains("    \"lastLed\": 3.5,\n"));
    // The palette is the last member: no comma follows it, and the closing brace ends the file.
    QVERIFY(saved.contains("    \"palette\": {}\n}"));
    // Only the known members are written, so a name the program does not know is gone after the
    // first save.
    QVERIFY(!saved.contains("extra"));
    QVERIFY(saved.startsWith("{\n    \"serportnumber\": 0,\n"));
}

void SettingsTest::failed_save_throws_and_leaves_old_file() {
    // Tests run as root, where permissions stop nothing: a directory of the file's name cannot
    // be replaced by a file.
    const QString p = path("blocked.json");
    QVERIFY(QDir().mkpath(p));
    // The file inside shows afterwards that the failed save neither removed nor emptied the
    // folder.
    QVERIFY(write_file(p + "/keep.txt", "keep"));
    ConfigFile config(p);
    config.pos_x = 7;
    QVERIFY_THROWS_EXCEPTION(settings::SettingsError, config.save());
    QCOMPARE(read_file(p + "/keep.txt"), QByteArray("keep"));
    // A failed save does not touch the members, so the caller still has the changed value and may
    // save again.
    QCOMPARE(config.pos_x, ordered_json(7));
    // And no temporary file is left beside it.
    QCOMPARE(QDir(dir_.path()).entryList({"blocked.json*"}, QDir::Files).size(), 0);
}

void SettingsTest::full_disk_keeps_the_old_file_data() {
    QTest::addColumn<bool>("param_file");
    QTest::addColumn<int>("room");  // the bytes the disk still takes
    QTest::addColumn<QByteArray>("reason");
    // The expected text comes from the system itself, so the test does not depend on how this
    // system words the error.
    const QByteArray too_big = std::strerror(EFBIG);
    QTest::newRow("settings file") << false << 0 << too_big;
    QTest::newRow("parameter file") << true << 0 << too_big;
    // With 10 bytes free the first write is cut short without an error code, so the message gives
    // the count instead. The total after "of" is left open here, since it changes with the
    // defaults.
    QTest::newRow("settings file, room for its first 10 bytes")
        << false << 10 << QByteArray("the disk took only 10 of ");
    QTest::newRow("parameter file, room for its first 10 bytes")
        << true << 10 << QByteArray("the disk took only 10 of ");
}

void SettingsTest::full_disk_keeps_the_old_file() {
    // The files are small: in a write buffer they would reach the disk only while the save is
    // committed.
    QFETCH(bool, param_file);
    QFETCH(int, room);
    QFETCH(QByteArray, reason);
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString p = dir.filePath("settings.json");
    // Both objects use the same path, but only the one chosen by the row ever saves, so they do
    // not disturb each other.
    ConfigFile config(p);
    ParamFile params(p);
    const auto save = [&] { param_file ? params.save() : config.save(); };
    // A first save with no limit creates the old content that has to survive the second one.
    save();
    const QByteArray old = read_file(p);
    QVERIFY(!old.isEmpty());

    // Both objects are changed so that the second save has something new to write whichever is
    // chosen; had it reached the file, the comparison with old would fail.
    config.pos_x = 7;
    params.Lednum = 7;
    QByteArray message;
    {
        // The limit holds for every file of the process, the test's own log included, so the block
        // is kept short and ends before any result is checked.
        const NoRoomForFiles full(room);
        QVERIFY(full.in_force());
        // Catching inside the block lets the limit be lifted in the normal way. If nothing is
        // thrown, message stays empty and the check below fails.
        try {
            save();
        } catch (const settings::SettingsError& e) {
            message = e.what();
        }
    }
    QVERIFY2(message.startsWith("could not write " + p.toUtf8() + ": " + reason),
             message.constData());
    QCOMPARE(read_file(p), old);
    // Hidden names are listed too, so a half-written temporary file would be found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"settings.json"}));
}

// The rows combine what the folder and the file allow. Replacing a file needs a folder that takes
// new names; writing into the file needs only the file's own permission.
void SettingsTest::save_into_a_read_only_folder_data() {
    QTest::addColumn<bool>("folder_writable");
    QTest::addColumn<int>("file_mode");  // 0: no file yet
    QTest::addColumn<bool>("saves");
    QTest::addColumn<bool>("in_place");      // the old file's inode is kept
    QTest::addColumn<QByteArray>("reason");  // of the failure; <path> stands for the file's path
    const QByteArray denied = std::strerror(EACCES);
    // The file gets a new inode, which shows that a new file took its place and the old one was
    // not written over.
    QTest::newRow("writable folder: replaced") << true << 0644 << true << false << QByteArray();
    // No second file can be made in the folder, so the existing one is written directly and keeps
    // its inode.
    QTest::newRow("read-only folder, writable file: in place")
        << false << 0644 << true << true << QByteArray();
    // Neither way is open, and the message names the file as the reason.
    QTest::newRow("read-only folder, read-only file")
        << false << 0444 << false << false << QByteArray("Existing file <path> is not writable");
    QTest::newRow("read-only folder, no file") << false << 0 << false << false << denied;
}

void SettingsTest::save_into_a_read_only_folder() {
    QFETCH(bool, folder_writable);
    QFETCH(int, file_mode);
    QFETCH(bool, saves);
    QFETCH(bool, in_place);
    QFETCH(QByteArray, reason);
    const QTemporaryDir root;
    QVERIFY(root.isValid());
    // Nobody must be able to pass through every folder above. Otherwise the save would fail for
    // that reason and the row would prove nothing.
    if (::geteuid() == 0 && !others_can_reach(root.path()))
        QSKIP("nobody cannot reach the temporary folder");
    const QString folder = root.filePath("folder");
    const QString p = folder + "/settings.json";
    QVERIFY(QDir().mkpath(folder));
    QByteArray old;
    if (file_mode != 0) {
        // The file is made by a normal save, so old holds real settings that a failed save must
        // leave alone.
        ConfigFile(p).save();
        old = read_file(p);
        QVERIFY(give_to_nobody(p));
        // The mode is set after the save and the change of owner, because a mode of 0444 would
        // already stand in the way of an ordinary user's save.
        QVERIFY(::chmod(qPrintable(p), static_cast<mode_t>(file_mode)) == 0);
    }
    // The temporary folder itself is handed over too, since QTemporaryDir gives access to its
    // owner only.
    QVERIFY(give_to_nobody(root.path()) && give_to_nobody(folder));
    // Stays all zero in the row without a file. That row expects a failure, so its inode is never
    // compared.
    struct stat before {};
    ::stat(qPrintable(p), &before);

    // Loaded and changed in the parent; the child inherits the object with pos_x at 7 and only
    // saves it.
    ConfigFile config(p);
    config.pos_x = 7;
    // Locked as late as possible, since the steps above still create the file in it.
    QVERIFY(::chmod(qPrintable(folder), folder_writable ? 0755 : 0555) == 0);
    const ChildSave child = save_as_nobody([&] { config.save(); });
    // Opened again straight after the child and before any check that may leave the function, so
    // that the folder can be cleaned up at the end.
    QVERIFY(::chmod(qPrintable(folder), 0755) == 0);
    if (child.exit_code == kCannotDropRoot)
        QSKIP("cannot give up root to run as nobody");

    if (saves) {
        QCOMPARE(child.exit_code, int(kSaved));
        QVERIFY(read_file(p).contains("    \"pos_x\": 7,\n"));
        struct stat after {};
        QCOMPARE(::stat(qPrintable(p), &after), 0);
        // The same number means that the old file was written into, another that it was replaced.
        QCOMPARE(after.st_ino == before.st_ino, in_place);
    } else {
        QCOMPARE(child.exit_code, int(kThrew));
        // The whole message is compared, not just its start; the placeholder is filled in here
        // because the path is known only while the test runs.
        QCOMPARE(child.message,
                 "could not write " + p.toUtf8() + ": " + reason.replace("<path>", p.toUtf8()));
        QCOMPARE(read_file(p), old);
    }
    // Whatever the outcome, only the settings file is left, or nothing where there was none before
    // and the save failed.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             saves || file_mode != 0 ? QStringList({"settings.json"}) : QStringList());
}

void SettingsTest::floats_are_written_in_shortest_form_data() {
    // The texts are those of Python's json.dumps(value, indent=4, ensure_ascii=False): the
    // shortest digits that read back to the value, in plain decimal from 1e-4 to below 1e16.
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("0.1") << 0.1 << QByteArray("0.1");
    QTest::newRow("1e-4") << 1e-4 << QByteArray("0.0001");
    QTest::newRow("1.2345e-4") << 1.2345e-4 << QByteArray("0.00012345");
    // The exponent has at least two digits, so 1e-5 is written as 1e-05, while 1e300 needs no
    // padding.
    QTest::newRow("1e-5") << 1e-5 << QByteArray("1e-05");
    QTest::newRow("-2.5e-5") << -2.5e-5 << QByteArray("-2.5e-05");
    QTest::newRow("1e-7") << 1e-7 << QByteArray("1e-07");
    QTest::newRow("1.5") << 1.5 << QByteArray("1.5");
    // A whole value keeps ".0", so that it is read back as a float and not as an integer.
    QTest::newRow("100.0") << 100.0 << QByteArray("100.0");
    QTest::newRow("0.0") << 0.0 << QByteArray("0.0");
    // The sign of zero is kept. The two zeros compare equal, so only the text can show the
    // difference.
    QTest::newRow("-0.0") << -0.0 << QByteArray("-0.0");
    QTest::newRow("123456789.125") << 123456789.125 << QByteArray("123456789.125");
    // Here 17 digits are needed: a shorter text such as 0.3 would read back as a different value.
    QTest::newRow("0.1 + 0.2") << 0.30000000000000004 << QByteArray("0.30000000000000004");
    QTest::newRow("1e15") << 1e15 << QByteArray("1000000000000000.0");
    QTest::newRow("-1e15") << -1e15 << QByteArray("-1000000000000000.0");
    QTest::newRow("1.5e15") << 1.5e15 << QByteArray("1500000000000000.0");
    // Doubles of this size lie 0.25 apart, so the value held is really .75, and one decimal is
    // enough to find it again.
    QTest::newRow("1234567890123456.8") << 1234567890123456.8 << QByteArray("1234567890123456.8");
    QTest::newRow("1238149735313913.2") << 1238149735313913.2 << QByteArray("1238149735313913.2");
    QTest::newRow("9999999999999998.0") << 9999999999999998.0 << QByteArray("9999999999999998.0");
    // The first value past the range of plain decimals; the row before it, 9999999999999998.0, is
    // still written out in full.
    QTest::newRow("1e16") << 1e16 << QByteArray("1e+16");
    QTest::newRow("-1e16") << -1e16 << QByteArray("-1e+16");
    // From 2^53 on, doubles of this size are 2 apart, so the odd number in the source cannot be
    // held. It becomes 12345678901234568, which is what the text shows.
    QTest::newRow("12345678901234567.0")
        << 12345678901234567.0 << QByteArray("1.2345678901234568e+16");
    QTest::newRow("1e22") << 1e22 << QByteArray("1e+22");
    QTest::newRow("1e23") << 1e23 << QByteArray("1e+23");
    QTest::newRow("1e300") << 1e300 << QByteArray("1e+300");
    QTest::newRow("largest") << 1.7976931348623157e308 << QByteArray("1.7976931348623157e+308");
    QTest::newRow("smallest normal")
        << 2.2250738585072014e-308 << QByteArray("2.2250738585072014e-308");
    // One digit is enough here because the neighbouring values, 0 and about 1e-323, are far away
    // in proportion.
    QTest::newRow("smallest subnormal") << 5e-324 << QByteArray("5e-324");
    QTest::newRow("77734751.57149825") << 77734751.57149825 << QByteArray("77734751.57149825");
    QTest::newRow("-3.556169393814842e-26")
        << -3.556169393814842e-26 << QByteArray("-3.556169393814842e-26");
}

void SettingsTest::floats_are_written_in_shortest_form() {
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    // The value is put into an object because the layout is tested as a whole document, with its
    // braces and four spaces of indent.
    const ordered_json document = ordered_json::object({{"v", value}});
    QCOMPARE(QByteArray::fromStdString(settings::json_layout(document)),
             "{\n    \"v\": " + text + "\n}");
}

void SettingsTest::nested_document_layout() {
    // Nested and empty containers, escapes in names and strings, integers at the edges and
    // floats inside arrays; the text is that of Python's json.dumps as above.
    const ordered_json document = ordered_json::parse(
        R"({"list": [1, -2, 18446744073709551615, 2.5, 1e15, [], {}, [[3, 1e16]],)"
        R"( {"k\n": null}], "object": {"inner": {"flag": true,)"
        R"( "text": "q\"b\\n\n\t\u0001\u00e4\u20ac\ud83d\ude00"}},)"
        R"( "off": false, "min": -9223372036854775808})");
    // Empty containers stay on one line, others take a line per element. The largest unsigned and
    // the smallest signed 64-bit integers keep every digit. U+0001 stays an escape, while the
    // letters and the surrogate pair become UTF-8 bytes.
    QCOMPARE(QByteArray::fromStdString(settings::json_layout(document)),
             QByteArray("{\n"
                        "    \"list\": [\n"
                        "        1,\n"
                        "        -2,\n"
                        "        18446744073709551615,\n"
                        "        2.5,\n"
                        "        1000000000000000.0,\n"
                        "        [],\n"
                        "        {},\n"
                        "        [\n"
                        "            [\n"
                        "                3,\n"
                        "                1e+16\n"
                        "            ]\n"
                        "        ],\n"
                        "        {\n"
                        "            \"k\\n\": null\n"
                        "        }\n"
                        "    ],\n"
                        "    \"object\": {\n"
                        "        \"inner\": {\n"
                        "            \"flag\": true,\n"
                        "            \"text\": "
                        "\"q\\\"b\\\\n\\n\\t\\u0001\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\"\n"
                        "        }\n"
                        "    },\n"
                        "    \"off\": false,\n"
                        "    \"min\": -9223372036854775808\n"
                        "}"));
}

// The reader takes numbers and texts of digits and brings them into the range of an int; every
// other type in these rows gives the fallback.
void SettingsTest::whole_number_reader_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("expected");  // -999 for "not usable"
    QTest::newRow("integer") << QByteArray("42") << 42;
    QTest::newRow("negative") << QByteArray("-50") << -50;
    // The fraction is cut off: 3.9 gives 3, not 4.
    QTest::newRow("float truncates") << QByteArray("3.9") << 3;
    // 1e300 must be brought down before it is converted, since converting a double outside the
    // range of int is undefined in C++.
    QTest::newRow("huge clamps") << QByteArray("1e300") << 2147483647;
    // Too large for 64 bits, so the parser holds it as a float; it ends at the same limit as
    // 1e300.
    QTest::newRow("huge integer clamps") << QByteArray("99999999999999999999") << 2147483647;
    // Blanks around the digits are allowed, as someone might type them into a field.
    QTest::newRow("digit text") << QByteArray("\" 255 \"") << 255;
    QTest::newRow("letters") << QByteArray("\"abc\"") << -999;
    QTest::newRow("empty text") << QByteArray("\"\"") << -999;
    QTest::newRow("null") << QByteArray("null") << -999;
    // A JSON true is not taken as 1.
    QTest::newRow("true") << QByteArray("true") << -999;
    QTest::newRow("array") << QByteArray("[]") << -999;
    QTest::newRow("object") << QByteArray("{}") << -999;
}

void SettingsTest::whole_number_reader() {
    QFETCH(QByteArray, json);
    QFETCH(int, expected);
    // The fallback -999 is no row's real value, so a refused value cannot be mistaken for one that
    // was read.
    QCOMPARE(settings::json_whole_or(ordered_json::parse(json.toStdString()), -999), expected);
}

// Each row gives a parameter file and the four settings after it has been applied to plain
// defaults, written as JSON so that the type is compared too.
void SettingsTest::param_file_cases_data() {
    QTest::addColumn<QByteArray>("file");  // "-" for no file
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("old_color");
    QTest::addColumn<QByteArray>("lastLed");
    QTest::addColumn<QByteArray>("lastLedCount");
    QTest::addColumn<QByteArray>("serportname");
    const QByteArray white = "[255,255,255]";
    // The default colour is an array of three numbers, while a colour from the parameter file
    // arrives as text; old_color may hold either form.
    QTest::newRow("no file") << QByteArray("-") << false << white << QByteArray("0")
                             << QByteArray("1") << QByteArray("\"NO DEVICE\"");
    // These are the parameter file's own defaults: empty texts, -1 and 0. They stand for "not
    // given", so the settings come out as in the row without a file.
    QTest::newRow("defaults only")
        << QByteArray(
               "{\"color\":\"\",\"cor_color\":\"\",\"Lednum\":-1,\"LedCount\":0,\"comport\":\"\"}")
        << true << white << QByteArray("0") << QByteArray("1") << QByteArray("\"NO DEVICE\"");
    // Lednum counts from 0 upwards, because 0 is a real address; this is why "not given" is -1
    // here but 0 for LedCount.
    QTest::newRow("Lednum 0 overrides")
        << QByteArray("{\"Lednum\":0}") << true << white << QByteArray("0") << QByteArray("1")
        << QByteArray("\"NO DEVICE\"");
    // The unknown member x is passed over and does not keep the other four from being applied.
    QTest::newRow("all four override")
        << QByteArray(
               "{\"color\":\"#ff8000\",\"Lednum\":12,\"LedCount\":30,\"comport\":\"COM4\",\"x\":1}")
        << true << QByteArray("\"#ff8000\"") << QByteArray("12") << QByteArray("30")
        << QByteArray("\"COM4\"");
    QTest::newRow("LedCount 0 overrides nothing")
        << QByteArray("{\"LedCount\":0}") << true << white << QByteArray("0") << QByteArray("1")
        << QByteArray("\"NO DEVICE\"");
    // Numbers are compared as they are: -0.5 is negative, 0.5 is more than 0.
    QTest::newRow("Lednum -0.5 overrides nothing, LedCount 0.5 overrides")
        << QByteArray("{\"Lednum\":-0.5,\"LedCount\":0.5}") << true << white << QByteArray("0")
        << QByteArray("0.5") << QByteArray("\"NO DEVICE\"");
    QTest::newRow("non-ASCII port")
        << QByteArray("{\"comport\":\"/dev/t\xC3\xA4st\"}") << true << white << QByteArray("0")
        << QByteArray("1") << QByteArray("\"/dev/t\xC3\xA4st\"");
    // The flag tells whether the file was there, not whether it was usable, so it is true although
    // nothing can be taken from an array.
    QTest::newRow("array document") << QByteArray("[1,2]") << true << white << QByteArray("0")
                                    << QByteArray("1") << QByteArray("\"NO DEVICE\"");
    QTest::newRow("byte-order mark skipped")
        << QByteArray("\xEF\xBB\xBF{\"Lednum\":5}") << true << white << QByteArray("5")
        << QByteArray("1") << QByteArray("\"NO DEVICE\"");
    // Types are strict here: the text "7" is not taken as a number, and one bad value does not
    // lead to an error.
    QTest::newRow("values of unusable types")
        << QByteArray("{\"color\":5,\"Lednum\":\"7\",\"LedCount\":null,\"comport\":[]}") << true
        << white << QByteArray("0") << QByteArray("1") << QByteArray("\"NO DEVICE\"");
}

void SettingsTest::param_file_cases() {
    QFETCH(QByteArray, file);
    QFETCH(bool, exists);
    QFETCH(QByteArray, old_color);
    QFETCH(QByteArray, lastLed);
    QFETCH(QByteArray, lastLedCount);
    QFETCH(QByteArray, serportname);
    const QString p = path(QStringLiteral("param_%1.json").arg(QTest::currentDataTag()));
    // The row "no file" leaves the path empty on disk; the constructor then has to report that
    // through fileexists.
    if (file != "-")
        QVERIFY(write_file(p, file));
    ParamFile params(p);
    QCOMPARE(params.fileexists, exists);
    // Fresh defaults for each row, so whatever differs afterwards comes from the parameter file.
    ConfigFile config(path("never-there.json"));
    params.apply_override(config);
    QCOMPARE(QByteArray::fromStdString(config.old_color.dump()), old_color);
    QCOMPARE(QByteArray::fromStdString(config.lastLed.dump()), lastLed);
    QCOMPARE(QByteArray::fromStdString(config.lastLedCount.dump()), lastLedCount);
    QCOMPARE(QByteArray::fromStdString(config.serportname.dump(-1, ' ', false)), serportname);
}

void SettingsTest::param_file_write_back_layout() {
    const QString p = path("param_write.json");
    // Comport is not assigned below, so the COM3 in the result shows that a loaded value survives
    // the save; other is unknown and is dropped.
    QVERIFY(write_file(p, "{\"comport\": \"COM3\", \"other\": true}"));
    ParamFile params(p);
    params.color = "#FFFFFF";
    params.cor_color = "#FFFFFF";
    params.Lednum = 0;
    params.LedCount = 1;
    params.save();
    // The order is that of the program's members, not of the file read: comport came first there
    // and is written last.
    QCOMPARE(read_file(p),
             QByteArray("{\n    \"color\": \"#FFFFFF\",\n    \"cor_color\": \"#FFFFFF\",\n"
                        "    \"Lednum\": 0,\n    \"LedCount\": 1,\n    \"comport\": \"COM3\"\n}"));
}

void SettingsTest::param_non_object_is_logged_and_replaced() {
    const QString p = path("param_number.json");
    // An array that names a member is reported here as it is for the settings file.
    QVERIFY(write_file(p, "[\"Lednum\"]"));
    std::unique_ptr<ParamFile> params;
    const QByteArray out = capture_stdout([&] { params = std::make_unique<ParamFile>(p); });
    QCOMPARE(out, QByteArray("Error in Param File\n[\"Lednum\"]\n"));
    QVERIFY(params->fileexists);
    // Nothing is taken from the array although it holds the name Lednum: the member keeps its
    // default of -1.
    QCOMPARE(params->Lednum, ordered_json(-1));
    params->save();
    // The next save puts a proper object in the place of the array.
    QVERIFY(read_file(p).startsWith("{\n    \"color\": \"\",\n"));
}

// Runs without a GUI application object, so these tests need no display.
QTEST_GUILESS_MAIN(SettingsTest)
#include "test_settings.moc"
