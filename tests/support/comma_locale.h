// A desktop whose numbers use a decimal comma: the C library's locale is
// set to de_DE.UTF-8 for the test's length, made with localedef into a
// folder of the test's own when the system has none.
#pragma once

#include <string>

namespace drav::test {

class CommaLocale {
public:
    // Fails the test (ADD_FAILURE) when no such locale can be had.
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
    std::string before_;
};

// The folder to give LOCPATH for de_DE.UTF-8 ("" when the system has the
// locale itself); made once a process. False when it cannot be made.
bool comma_locale_path(std::string* locpath);

}  // namespace drav::test
