// TAVFRESH's line on standard error after a marker that its file did not
// keep: it says that nothing was started, never that the interpreter ran.
#include <errno.h>
#include <gtest/gtest.h>

#include <string>

#include "core/common/program.h"
#include "platform/native/notes.h"

namespace {

TEST(UndoneLine, AMarkerTheFileDidNotKeepStartedNothing) {
    native::Notes& n = native::notes();
    n.program_name = "tavfresh";
    n.failed_path = "/srv/tavro/tavdata";
    n.failed_errno = EIO;
    n.failed_problem = native::FileProblem::none;
    tell_undone(undone::reset_marker | undone::marker_not_kept);
    EXPECT_EQ(n.farewell,
              "tavfresh: the reset marker could not be written into /srv/tavro/tavdata (Input/output error), so "
              "TAVCOLOR was not started: nothing was reset\n");
    n = native::Notes{};
}

}  // namespace
