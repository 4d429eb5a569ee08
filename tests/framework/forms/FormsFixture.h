#pragma once
// A fresh stand-in database behind the name "Data_Base", with a few companies to look up, and
// the scripted dialog service for the modal runs.

#include "database/Schema.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "testsupport/DialogScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The look-up of the companies addCompanies() writes.
inline const std::string kEmpresas = "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KELVO_FIS.EMPRESA";

class FormsFixture : public ::testing::Test {
protected:
    FormsFixture()
    {
        database.adoptHandle(conn);
    }

    void addCompany(int code, const std::string& name)
    {
        conn->execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:C, :N)",
                      {{"C", db::Value(code)}, {"N", db::Value(name)}});
    }
    void addCompanies()
    {
        addCompany(1, "Alfa Comércio Ltda");
        addCompany(2, "Beta D'Ávila Indústria");
        addCompany(3, "Gama Alimentos");
        addCompany(4, "Alfaiataria Delta");
    }

    std::shared_ptr<db::Connection> conn = database::openDatabase(":memory:");
    db::Database database{"Data_Base", "Default"};
};
