#pragma once
// Shared pieces of the fuzzing targets: a scratch directory for the files they write, and a
// loud failure that libFuzzer records as a crash with the input that caused it.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace fuzz_support {

// A private directory, in memory when /dev/shm is there (the targets write several files per
// input), removed when the fuzzer exits normally.
class ScratchDir {
  public:
    ScratchDir() {
        std::string base = "/dev/shm";
        if (access(base.c_str(), W_OK) != 0) {
            const char* tmp = std::getenv("TMPDIR");
            base = tmp && *tmp ? tmp : "/tmp";
        }
        std::string templ = base + "/corvilux-fuzz-XXXXXX";
        if (!mkdtemp(templ.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = QString::fromStdString(templ);
    }
    ~ScratchDir() { QDir(path_).removeRecursively(); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    QString file(const char* name) const { return path_ + QLatin1Char('/') + QLatin1String(name); }
    const QString& path() const { return path_; }

  private:
    QString path_;
};

inline void write_bytes(const QString& path, const std::uint8_t* data, std::size_t size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size)) {
        std::fprintf(stderr, "fuzz: cannot write the input file %s\n", qPrintable(path));
        std::abort();
    }
}

inline QByteArray read_bytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

[[noreturn]] inline void fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    if (!detail.empty())
        std::fprintf(stderr, "%.2000s\n", detail.c_str());
    std::abort();
}

// The loaders print a line or two for documents that are not objects; that is expected and
// would only drown libFuzzer's own report, which goes to standard error.
inline void silence_stdout() {
    if (!std::freopen("/dev/null", "w", stdout))
        std::perror("freopen");
}

}  // namespace fuzz_support
