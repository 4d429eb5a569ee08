#pragma once
// The stand-in of the function KELVO_FIS.FORMATA_LOGRADOURO(endereco, parte), the parts of an
// address written "<tipo> <nome>, <número>" ("Avenida Presidente Vargas, 800"):
//
//   'T'  the abbreviated street type when the first word is one of Rua (R), Avenida (AV),
//        Travessa (TV), Alameda (AL), Praça (PC), Rodovia (ROD) or Estrada (EST), in any case and
//        with or without the accent; NULL otherwise;
//   'L'  the street name: the text up to the first comma, without that first word when it is a
//        street type ("Presidente Vargas");
//   'N'  the number: the text after the first comma up to the next one ("800"); "S/N" when there
//        is none.
//
// Blanks around each part are dropped; NULL (or an empty address) gives NULL, and so does an
// unknown part. The PostgreSQL twin is in schema/postgresql/18_DIEF.sql.

#include <optional>
#include <string>
#include <string_view>

namespace db {
class Connection;
}

namespace database {

void registerFormataLogradouro(db::Connection& conn);

// The rule itself; nullopt for NULL.
std::optional<std::string> formataLogradouro(std::string_view endereco, char parte);

} // namespace database
