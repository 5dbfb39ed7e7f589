#pragma once
// Names for the cases of a table test, made from each case's `what` sentence, so that a failure
// reads as that sentence ("a_bike_pressing_into_a_robot_dead_ahead").
#include <cctype>
#include <string>

namespace test {

struct NameByWhat {
    template <class Info>
    std::string operator()(const Info& info) const {
        std::string n;
        for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    }
};

} // namespace test
