// Every test of this program sees the client's Chinese texts, whatever the machine's locale.
#include "res/translation_service.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

class ChineseTextsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { velmora_common::TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN"))); }
};

const auto* const kChineseTextsEnvironment = ::testing::AddGlobalTestEnvironment(new ChineseTextsEnvironment);

} // namespace
