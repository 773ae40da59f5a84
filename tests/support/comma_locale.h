// A desktop's locale for the C library, set for the test's length: made
// with localedef, in the character set its name gives, into a folder of the
// test's own when the system has none. CommaLocale is the one with a
// decimal comma (de_DE).
#pragma once

#include <string>

namespace drav::test {

class DesktopLocale {
public:
    // `name` such as "en_US.UTF-8", or "C". Fails the test (ADD_FAILURE)
    // when the locale cannot be had.
    explicit DesktopLocale(const std::string& name);
    ~DesktopLocale();
    DesktopLocale(const DesktopLocale&) = delete;
    DesktopLocale& operator=(const DesktopLocale&) = delete;
    bool ok() const { return ok_; }

protected:
    bool ok_ = false;

private:
    std::string before_;
    std::string locpath_before_;
    bool had_locpath_ = false;
};

class CommaLocale : public DesktopLocale {
public:
    CommaLocale();
};

// The folder to give LOCPATH for the locale `name` ("" when the system has
// the locale itself); made once a process. False when it cannot be made.
bool locale_path(const std::string& name, std::string* locpath);
// The same for de_DE.UTF-8.
bool comma_locale_path(std::string* locpath);

}  // namespace drav::test
