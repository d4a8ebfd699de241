// Every test of this area runs in a private current directory, so the application logger's
// "logs" folder never lands in the build tree.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PrivateCurrentDirectory : public ::testing::Environment {
public:
    void SetUp() override { QDir::setCurrent(m_dir.path()); }

private:
    QTemporaryDir m_dir;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new PrivateCurrentDirectory);

} // namespace
