#pragma once
// The field forms of the Sintegra file (Convênio ICMS 57/95), each from the raw value the queries
// return to the text its field takes. A value that would have to be cut to fit (an identifier
// longer than its field) is refused by the record that writes it, never cut here.
//
//   cnpjParticipante      state "EX": 14 zeros; else the digits of the CNPJ or CPF ("CPF", dots,
//                         hyphens and slashes dropped), zeros on the left to 14 ("" gives 14 zeros)
//   inscricaoParticipante state "EX" or a natural person ("F"): "ISENTO"; else the registration
//                         trimmed, without "SSP/MS", ".", "-", "RG", "SSP/MT", "SSPMS", "SSP/PR",
//                         "SSP/SP", "SSP/RN" (in this order), "I S E N T O" read as "ISENTO"
//   modelo                "55" for the kind "NFE" (any case), else "01"
//   serie                 the series' digits, "1" when it has none
//   numero6               the document number, its last 6 characters when longer
//   letraSerie            the first character of the series, a hyphen read as a blank ("" when
//                         there is no series: the field's blank)
//   subSerie              characters 2 and 3 of the series, hyphens and dots read as blanks, trimmed
//   situacao              "S" for a cancelled ("C") or denied ("G") document, else "N"
//   emitente              "P" for the company's own issue (EMITENTE 0), "T" for a third party's
//   inscricaoEmpresa      the company's registration without dots, hyphens and slashes, as stored

#include <string>
#include <string_view>

namespace declaracoes::sintegra {

std::string cnpjParticipante(std::string_view documento, std::string_view uf);
std::string inscricaoParticipante(std::string_view inscricao, std::string_view tipoPessoa, std::string_view uf,
                                  bool semEspacos = false);
std::string modelo(std::string_view especie);
std::string serie(std::string_view serie);
std::string numero6(std::string_view numero);
std::string letraSerie(std::string_view serie);
std::string subSerie(std::string_view serie);
std::string situacao(std::string_view situacaoNfe);
std::string emitente(long long emitente);
std::string inscricaoEmpresa(std::string_view inscricao);

} // namespace declaracoes::sintegra
