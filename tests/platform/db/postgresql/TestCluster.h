#pragma once
// The test run's private PostgreSQL cluster (scripts/test-postgresql): its address and password.

#include <fstream>
#include <string>

namespace pgtest {

inline std::string readFirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

inline std::string clusterUrl()
{
    return readFirstLine(std::string(KELVO_TEST_POSTGRESQL_DIR) + "/url");
}

inline std::string clusterPassword()
{
    return readFirstLine(std::string(KELVO_TEST_POSTGRESQL_DIR) + "/password");
}

} // namespace pgtest
