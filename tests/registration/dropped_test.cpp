// A test that no test program holds: scripts/check-registered must name it
// (the test registration.check_names_a_dropped_test). Never compiled.
#include <gtest/gtest.h>

TEST(DroppedOnPurpose, IsNamedByTheRegistrationCheck) {
    SUCCEED();
}
