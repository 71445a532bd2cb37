#pragma once
// Names the test server registers, shared by the server and its tests.

#define PL_TEST_SERVER_APPID L"{70E01693-452D-4DB4-A69A-DFABAFE3A378}"
#define PL_TEST_SERVER_PROGID L"PLTest.TestCalculator.1"
#define PL_TEST_SERVER_VERSIONLESS_PROGID L"PLTest.TestCalculator"
#define PL_TEST_SERVER_FILE L"pl_test_comserver.dll"
