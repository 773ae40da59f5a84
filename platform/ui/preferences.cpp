/*
 * Keeps one settings store, opened lazily for the path preferences_file() gives at each call, and
 * routes every read, write and sync through open_settings so a changed path reopens it. Before
 * opening, the path is checked; when it is unusable, a message goes to standard error and values
 * for the rest of the run live only in an in-memory map, so nothing is written to that name.
 * Getters parse the stored text strictly and answer nothing for missing, list-shaped, malformed or
 * out-of-range values, while putters always store text. close_prefs drops all of this state so the
 * next call starts afresh.
 */
#include "platform/ui/preferences.h"

#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Null before the first call, after close_prefs and while the path is unusable; g_open_path names
// the path the current state belongs to.
std::unique_ptr<QSettings> g_settings;
std::filesystem::path g_open_path;
// Preferences that cannot be read as a regular file (a pipe's read would
// never end, a link loop or a file we may not read would be replaced by
// the write at quit) are the defaults, and what the run changes is kept
// here until it ends: whatever stands at the name is left as it is.
bool g_unusable = false;
QVariantMap g_in_memory;

// Why the preferences at `path` cannot be used, or nothing when they can
// (a regular file we may read, or nothing there yet).
std::optional<std::string> unusable_reason(const std::filesystem::path& path) {
    struct stat st;
    // lstat looks at the name itself, so a missing name (nothing to read yet, made by the first
    // write) is told apart from a link whose target is gone, which lstat finds but stat does not.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return std::string("cannot be read (") + std::strerror(errno) + ")";
    }
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::string("are a link to nothing");
        return std::string("cannot be read (") + std::strerror(errno) + ")";
    }
    if (!S_ISREG(st.st_mode)) return std::string("are not a file");
    // Readable as well as regular: access checks permission for the running user.
    if (::access(path.c_str(), R_OK) != 0)
        return std::string("cannot be read (") + std::strerror(errno) + ")";
    return std::nullopt;
}

void open_settings() {
    const std::filesystem::path path = preferences_file();
    // Returns early only when the state already belongs to this path; after close_prefs both flags
    // are false, and a different path, such as a changed XDG_CONFIG_HOME, reopens.
    if (g_open_path == path && (g_settings || g_unusable)) return;
    g_settings.reset();
    // In-memory values belong to the previous path and are dropped with it.
    g_in_memory.clear();
    g_open_path = path;
    const std::optional<std::string> why = unusable_reason(path);
    g_unusable = why.has_value();
    if (why)
        std::fprintf(stderr, "Dravelin: the preferences %s %s: the defaults are used\n", path.c_str(), why->c_str());
    else
        g_settings = std::make_unique<QSettings>(QString::fromStdString(path.string()), QSettings::IniFormat);
}

QVariant read(const QString& key) {
    open_settings();
    return g_settings ? g_settings->value(key) : g_in_memory.value(key);
}

void write(const QString& key, const QVariant& value) {
    open_settings();
    if (g_settings)
        g_settings->setValue(key, value);
    else
        g_in_memory.insert(key, value);
}

QString qkey(const std::string& key) { return QString::fromStdString(key); }

}  // namespace

// An empty variable counts as unset; with neither XDG_CONFIG_HOME nor HOME the base is
// /tmp/.config. With HOME=/home/a only, the file lies under /home/a/.config.
std::filesystem::path preferences_file() {
    const char* v = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (v && *v) {
        base = v;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : "/tmp") / ".config";
    }
    return base / "Dravelin" / "Dravelin.conf";
}

std::optional<std::int32_t> get_int_pref(const std::string& key) {
    const QVariant v = read(qkey(key));
    // An INI value containing commas reads back as a string list, which is never a number.
    if (!v.isValid() || v.typeId() == QMetaType::QStringList) return std::nullopt;
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    // Parsed as 64 bits, then range-checked: "3000000000" parses but exceeds INT32_MAX and gives
    // nothing.
    if (!ok || n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(n);
}

std::optional<std::int64_t> get_whole_pref(const std::string& key) {
    const QVariant v = read(qkey(key));
    if (!v.isValid() || v.typeId() == QMetaType::QStringList) return std::nullopt;
    const QString text = v.toString().trimmed();
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (ok) return n;
    // Reached only when toLongLong failed: text that is still all digits overflowed 64 bits, so it
    // is clamped by its sign; "-99999999999999999999" gives INT64_MIN.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch()) return std::nullopt;
    return text.startsWith(QLatin1Char('-')) ? INT64_MIN : INT64_MAX;
}

std::optional<double> get_double_pref(const std::string& key) {
    const QVariant v = read(qkey(key));
    if (!v.isValid() || v.typeId() == QMetaType::QStringList) return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<std::vector<std::int16_t>> get_int16_list_pref(const std::string& key, int count) {
    const QVariant v = read(qkey(key));
    if (!v.isValid()) return std::nullopt;
    // A single value becomes a one-item list here, so with count 4 the text "1,2,3" yields three
    // items and nothing.
    const QStringList items = v.toStringList();
    if (items.size() != count) return std::nullopt;
    std::vector<std::int16_t> out;
    for (const QString& s : items) {
        bool ok = false;
        const int n = s.trimmed().toInt(&ok);
        if (!ok || n < INT16_MIN || n > INT16_MAX) return std::nullopt;
        out.push_back(static_cast<std::int16_t>(n));
    }
    return out;
}

void put_int_pref(const std::string& key, std::int32_t value) { write(qkey(key), QString::number(value)); }

// Seventeen significant digits let the written double read back as the same value.
void put_double_pref(const std::string& key, double value) { write(qkey(key), QString::number(value, 'g', 17)); }

void put_int16_list_pref(const std::string& key, const std::vector<std::int16_t>& values) {
    QStringList items;
    for (std::int16_t n : values) items << QString::number(n);
    write(qkey(key), items);
}

void sync_prefs() {
    open_settings();
    // Only a file is synced; in-memory values are never written anywhere.
    if (g_settings) g_settings->sync();
}

void close_prefs() {
    g_settings.reset();
    g_open_path.clear();
    g_unusable = false;
    g_in_memory.clear();
}

}  // namespace plat
