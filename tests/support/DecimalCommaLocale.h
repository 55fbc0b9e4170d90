#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace test {

// The whole process under a German locale, whose numbers take a decimal comma, for as long as it
// lives: as the desktop program runs when the desktop's language is German. The locale must be
// installed (scripts/install-deps.sh does); a test without it fails rather than passing unseen.
class DecimalCommaLocale {
  public:
    static constexpr const char* kName = "de_DE.UTF-8";

    DecimalCommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
        if (!std::setlocale(LC_ALL, kName)) {
            ADD_FAILURE() << "the locale " << kName << " is not installed";
        } else if (std::string(std::localeconv()->decimal_point) != ",") {
            ADD_FAILURE() << "the locale " << kName << " writes no decimal comma";
        }
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  private:
    std::string previous_;
};

}  // namespace test
