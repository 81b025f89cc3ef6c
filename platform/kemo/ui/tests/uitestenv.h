#pragma once
// Former name of the window-test fixture; the fixture is zarvo_testutil_ui.
#include "platform/kemo/ui/testsupport/uitestfixture.h"

namespace zarvo::uitest {
using UiTestEnv = zarvo::testutil::UiTestEnv;
using Shown = zarvo::testutil::UiShown;
} // namespace zarvo::uitest
