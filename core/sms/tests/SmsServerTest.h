#pragma once
// Tests against the real server and the stand-in gateway: one gateway for the suite, this
// workstation's endpoint pointed at it, operator admin, an empty send log; signed out after
// each test.
#include "GatewayProcess.h"
#include "core/net/U_Public.h"
#include "platform/ini/IniFile.h"
#include "platform/sms/SmsLibrary.h"
#include "tests/fixture/TestServer.h"
#include <gtest/gtest.h>

namespace qm::testing {

class SmsServerTest : public ServerTest {
protected:
    static void SetUpTestSuite()
    {
        ServerTest::SetUpTestSuite();
        s_gateway = new GatewayProcess;
    }
    static void TearDownTestSuite()
    {
        delete s_gateway;
        s_gateway = nullptr;
        ServerTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        ServerTest::SetUp();
        pub().U_Name = "admin";
        IniFile::sys_Setup().writeString("SMS", "Net", s_gateway->endpoint());
        ASSERT_TRUE(Exec_SQL("delete from SMS_Record"));
    }
    void TearDown() override
    {
        sms::SkLogout();
        ServerTest::TearDown();
    }
    static GatewayProcess& gateway() { return *s_gateway; }

private:
    static inline GatewayProcess* s_gateway = nullptr;
};

}   // namespace qm::testing
