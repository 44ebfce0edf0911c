// The environment a child of load-and-execute gets on Linux: ours, without
// any mark of our own parent, and the mark that names us, by which a
// TAVFRESH beneath us refuses to run.
#include "platform/host/own_interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(OwnInterpreter, TheChildGetsOurStringsInOrderAndOneMarkNamingUs) {
    struct Case {
        const char* what;
        std::vector<std::string> ours;
        std::vector<std::string> child;
    };
    const Case cases[] = {
        {"no strings", {}, {"TAVFRESH_PARENT=42"}},
        {"strings kept in order",
         {"PATH=/bin", "COMSPEC=/x/tavcom"},
         {"PATH=/bin", "COMSPEC=/x/tavcom", "TAVFRESH_PARENT=42"}},
        {"our parent's mark replaced by ours",
         {"A=1", "TAVFRESH_PARENT=7", "B=2"},
         {"A=1", "B=2", "TAVFRESH_PARENT=42"}},
        {"names that only begin like it stay",
         {"TAVFRESH_PARENTS=1", "TAVFRESH_PARENT", "tavfresh_parent=3"},
         {"TAVFRESH_PARENTS=1", "TAVFRESH_PARENT", "tavfresh_parent=3", "TAVFRESH_PARENT=42"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> copy = c.ours;
        std::vector<char*> environment;
        for (std::string& s : copy) environment.push_back(s.data());
        environment.push_back(nullptr);
        EXPECT_EQ(host::child_environment(environment.data(), 42), c.child) << c.what;
    }
    EXPECT_EQ(host::child_environment(nullptr, 1), std::vector<std::string>{"TAVFRESH_PARENT=1"});
}

}  // namespace
