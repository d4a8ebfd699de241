// The hint message after a failed send, made by the real IM layer and summarised.
#include "extension/message_manager_ext.h"
#include "im_fixture.h"
#include "manager/im_manager.h"
#include "res/translation_service.h"
#include "utils/im_utils.h"

#include <await.h>
#include <gtest/gtest.h>

namespace {

using namespace velmora_common;

// Awaits the hint that MessageManagerExt builds for code 912, then checks its stored JSON and the
// Chinese text that IMUtils::parseMsg makes of it.
TEST(HintMessageTest, RemovedFromTheGroupIsALocalCustomMessage)
{
    im_fixture::start();
    TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN")));
    const Message hint
        = testing_support::await(MessageManagerExt::createFailedHintMessage(Velmora::iMManager().messageManager, 912));
    EXPECT_EQ(hint.contentType, MessageType::custom);
    ASSERT_TRUE(hint.customElem);
    // The code passed in comes back as customType beside an empty data object. No readable text is
    // in it; parseMsg supplies that below.
    EXPECT_EQ(hint.customElem->data, QStringLiteral(R"({"customType":912,"data":{}})"));
    EXPECT_EQ(IMUtils::parseMsg(hint, QStringLiteral("me")), QStringLiteral("你已被移出群聊"));
    TranslationService::setCurrentLocale(std::nullopt);
}

} // namespace
