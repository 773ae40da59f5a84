#include "tests/support/comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace drav::test {

namespace {

constexpr const char* comma_name = "de_DE.UTF-8";

bool has_comma() {
    const std::lconv* c = std::localeconv();
    return c && std::string(c->decimal_point) == ",";
}

}  // namespace

bool comma_locale_path(std::string* locpath) {
    static bool tried = false, made = false;
    static std::string path;
    if (!tried) {
        tried = true;
        const std::string before = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, comma_name) && has_comma()) {
            made = true;
        } else {
            // The test process's own temporary HOME is removed when it ends.
            const char* home = std::getenv("HOME");
            const std::filesystem::path dir =
                std::filesystem::path(home ? home : std::filesystem::temp_directory_path().string()) / "locales";
            std::filesystem::create_directories(dir);
            const std::string cmd = "localedef -i de_DE -f UTF-8 '" + (dir / comma_name).string() + "' >/dev/null 2>&1";
            const int rc = std::system(cmd.c_str());
            // localedef answers 1 for warnings while still writing the locale.
            if ((rc == 0 || rc == 256) && std::filesystem::exists(dir / comma_name)) {
                path = dir.string();
                made = true;
            }
        }
        std::setlocale(LC_ALL, before.c_str());
    }
    *locpath = path;
    return made;
}

CommaLocale::CommaLocale() : before_(std::setlocale(LC_ALL, nullptr)) {
    std::string locpath;
    if (!comma_locale_path(&locpath)) {
        ADD_FAILURE() << "no comma-decimal locale: " << comma_name
                      << " is not installed and localedef could not make it (package locales)";
        return;
    }
    if (!locpath.empty()) ::setenv("LOCPATH", locpath.c_str(), 1);
    ok_ = std::setlocale(LC_ALL, comma_name) && has_comma();
    if (!ok_) ADD_FAILURE() << "the locale " << comma_name << " was made but gives no decimal comma";
}

CommaLocale::~CommaLocale() {
    std::setlocale(LC_ALL, before_.c_str());
    ::unsetenv("LOCPATH");
}

}  // namespace drav::test
