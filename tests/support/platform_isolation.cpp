// The platform stand-ins' state, reset before every test of the programs that link them.
#include "platform/analytics_service.hpp"
#include "platform/localization.hpp"
#include "platform/permissions.hpp"
#include "support/isolation.hpp"

namespace {

const Tests::ResetBeforeEachTest resetPlatform([] {
    Platform::AnalyticsService::Reset();
    Platform::Localization::Reset();
    Platform::Permissions::Reset();
});

}  // namespace
