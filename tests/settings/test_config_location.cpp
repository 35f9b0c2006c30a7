// Where the settings file is read and saved: beside the program while that folder can take
// it, else in the user's configuration folder, seeded from beside the program. Folders are
// made read-only for real, so the test runs as an ordinary user: started as root (as in CI),
// it becomes the user nobody before anything else.

#include <grp.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstdlib>

#include "settings/config_file.h"
#include "settings/json_values.h"
#include "support/test_support.h"

using settings::CONFIG_FILENAME;
using test_support::read_file;
using test_support::write_file;

namespace {

constexpr auto kReadOnlyFile = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup;
// A folder needs its execute bits as well: without them the names inside could not be looked up,
// and the cases want a folder that can be read but takes no new file.
constexpr auto kReadOnlyDir = kReadOnlyFile | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup;
// Gives write access back to the owner alone. The scope guards need it so that QTemporaryDir can
// delete what the folder holds.
constexpr auto kWritableDir = kReadOnlyDir | QFile::WriteOwner | QFile::WriteUser;

QString file_in(const QString& dir) {
    return QDir(dir).filePath(QLatin1String(CONFIG_FILENAME));
}

// Hidden names are included so that a trial file with a leading dot would also show up when the
// listings before and after are compared.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

class ConfigLocationTest : public QObject {
    Q_OBJECT
  private slots:
    void chooses_where_settings_are_read_and_saved_data();
    void chooses_where_settings_are_read_and_saved();
    void installed_copy_is_seeded_from_beside_then_read_from_the_user_folder();
    void folder_that_cannot_be_made_fails_the_save();
};

void ConfigLocationTest::chooses_where_settings_are_read_and_saved_data() {
    QTest::addColumn<bool>("folder_writable");
    QTest::addColumn<QString>("beside");  // "none", "writable" or "read-only"
    QTest::addColumn<bool>("user_file");
    // With false the test passes an empty QString as the user's folder.
    QTest::addColumn<bool>("has_user_dir");
    QTest::addColumn<QString>("read");  // "beside" or "user"
    QTest::addColumn<QString>("write");

    QTest::newRow("own folder, no file yet") << true << "none" << false << true << "beside"
                                             << "beside";
    QTest::newRow("own folder with its file") << true << "writable" << false << true << "beside"
                                              << "beside";
    QTest::newRow("own folder wins over a user copy")
        << true << "writable" << true << true << "beside"
        << "beside";
    QTest::newRow("read-only folder, no file anywhere")
        << false << "none" << false << true << "user"
        << "user";
    // Reading and saving part here: the first load takes the settings from beside the program, the
    // first save puts them into the user's folder. The next row is the same case once that copy
    // exists.
    QTest::newRow("read-only folder, file beside seeds the user copy")
        << false << "writable" << false << true << "beside"
        << "user";
    QTest::newRow("read-only folder, user copy wins")
        << false << "writable" << true << true << "user"
        << "user";
    // The folder would take a new file, but the file already there may not be written, so the
    // choice depends on the file's own permission too.
    QTest::newRow("protected file in a writable folder")
        << true << "read-only" << false << true << "beside"
        << "user";
    QTest::newRow("protected file, user copy wins") << true << "read-only" << true << true << "user"
                                                    << "user";
    // With nowhere else to go, the save path stays beside the program even though the folder is
    // read-only.
    QTest::newRow("read-only folder, no user folder known")
        << false << "writable" << false << false << "beside"
        << "beside";
}

// Builds one row's folders and files for real, asks config_location once and compares both paths.
// User_dir is not created unless the row has a user file, so a path may be chosen before its
// folder exists.
void ConfigLocationTest::chooses_where_settings_are_read_and_saved() {
    QFETCH(bool, folder_writable);
    QFETCH(QString, beside);
    QFETCH(bool, user_file);
    QFETCH(bool, has_user_dir);
    QFETCH(QString, read);
    QFETCH(QString, write);

    QTemporaryDir root;
    const QString program_dir = root.filePath("bin");
    const QString user_dir = root.filePath("home/.config/CorviluxLib/CorviluxTest");
    QVERIFY(QDir().mkpath(program_dir));
    if (beside != "none") {
        QVERIFY(write_file(file_in(program_dir), "{}"));
        if (beside == "read-only")
            QVERIFY(QFile::setPermissions(file_in(program_dir), kReadOnlyFile));
    }
    if (user_file) {
        QVERIFY(QDir().mkpath(user_dir));
        QVERIFY(write_file(file_in(user_dir), "{}"));
    }
    // The folder is locked only after its file is in place; the other way round, write_file could
    // not create it.
    if (!folder_writable)
        QVERIFY(QFile::setPermissions(program_dir, kReadOnlyDir));
    // Declared after root, so it runs before root is destroyed and the folder can be emptied by
    // then. It also runs when a failed check leaves the function early.
    const auto restore = qScopeGuard([&] { QFile::setPermissions(program_dir, kWritableDir); });
    const QStringList before = entries(program_dir);

    const settings::ConfigLocation location =
        settings::config_location(program_dir, has_user_dir ? user_dir : QString());

    QCOMPARE(location.read_path, file_in(read == "beside" ? program_dir : user_dir));
    QCOMPARE(location.write_path, file_in(write == "beside" ? program_dir : user_dir));
    // Trying the folder leaves nothing behind.
    QCOMPARE(entries(program_dir), before);
}

// Follows an installed copy through two starts: the first reads the seed and saves to the user's
// folder, the second finds that copy and no longer looks beside the program.
void ConfigLocationTest::installed_copy_is_seeded_from_beside_then_read_from_the_user_folder() {
    QTemporaryDir root;
    const QString program_dir = root.filePath("bin");
    const QString user_dir = root.filePath("home/.config/CorviluxLib/CorviluxTest");
    QVERIFY(QDir().mkpath(program_dir));
    // One value is changed later and one is left alone: lastLed goes from 7 to 8, while startpage
    // must arrive in the user's copy as the 1 read here, not as a default.
    const QByteArray seed = "{\"lastLed\": 7, \"startpage\": 1}";
    QVERIFY(write_file(file_in(program_dir), seed));
    QVERIFY(QFile::setPermissions(program_dir, kReadOnlyDir));
    const auto restore = qScopeGuard([&] { QFile::setPermissions(program_dir, kWritableDir); });

    {
        // This object lives only in the inner block, so the 8 checked further down can have come
        // only from the disk.
        settings::ConfigFile config(settings::config_location(program_dir, user_dir));
        QCOMPARE(settings::json_whole(config.lastLed), 7);
        config.lastLed = 8;
        config.save();  // makes the user's folder
    }
    const QByteArray saved = read_file(file_in(user_dir));
    // The comma belongs to the match: without it a value such as 80 would pass too.
    QVERIFY(saved.contains("\"lastLed\": 8,"));
    QVERIFY(saved.contains("\"startpage\": 1,"));
    QCOMPARE(read_file(file_in(program_dir)), seed);

    // The location is worked out again rather than reused, because the answer has changed: the
    // user's folder now holds a file, so reading moves there as well.
    settings::ConfigFile again(settings::config_location(program_dir, user_dir));
    QCOMPARE(settings::json_whole(again.lastLed), 8);
    QCOMPARE(again.filepath, file_in(user_dir));
}

// The user's folder lies several levels below a locked one, so the save already fails at the first
// missing level, .config.
void ConfigLocationTest::folder_that_cannot_be_made_fails_the_save() {
    QTemporaryDir root;
    const QString locked = root.filePath("home");
    QVERIFY(QDir().mkpath(locked));
    QVERIFY(QFile::setPermissions(locked, kReadOnlyDir));
    const auto restore = qScopeGuard([&] { QFile::setPermissions(locked, kWritableDir); });

    // Loading from a path that does not exist gives the defaults without an error, so the
    // exception can come only from the save.
    settings::ConfigFile config(file_in(locked + "/.config/CorviluxLib/CorviluxTest"));
    QVERIFY_THROWS_EXCEPTION(settings::SettingsError, config.save());
    QVERIFY(!QFileInfo::exists(locked + "/.config"));
}

// The order of the calls matters: the extra groups go first, then the group, and the user last,
// because after setuid the process may no longer change its groups. It happens before any
// temporary folder is made, so that nobody owns them all and may change their permissions.
int main(int argc, char** argv) {
    // Root may write into any folder; the cases need the permissions of an ordinary user.
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
        std::perror("could not become the user nobody");
        return EXIT_FAILURE;
    }
    QCoreApplication application(argc, argv);
    ConfigLocationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_config_location.moc"
