#pragma once

#include "platform/MessageLayer.h"
#include "tests/support/TestDb.h"

#include <memory>

// A test that runs the system's own routines as a workstation would: Conn,
// MainConn and SrvConn open on this program's databases, a logged-in
// administrator, the company year 2024-25 open, and a message sink the test
// answers and reads.
class WorkstationTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::shared_ptr<ScriptedMessages> messages;
};

// Opens (once per program) the workstation's connections on the test databases
// and sets the user and company-year context to the test's defaults.
void openTestWorkstation();
