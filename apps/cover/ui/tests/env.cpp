// The offscreen application every widget test of this program shares.
#include "winkit/test_env.h"

[[maybe_unused]] static winkit::test::WidgetEnv* const kEnv =
    winkit::test::WidgetEnv::Register("mvcoverui_tests");
