#pragma once
// The filling of a slip layout from a title: the bank's texts (through its handler's
// FormatarBoleto), the instruction lines, the report title and the four bands, written into the
// layout's elements by name (text, visibility, font, place, drawing order) before any page is
// laid out. Dates print as dd/mm/aaaa and amounts as 1.234,56 whatever the machine's locale; the
// processing date is today by the bank rules' clock (Relogio.h).

#include "bankslip/boleto/Leiautes.h"

#include <memory>
#include <string>
#include <vector>

namespace bankslip {

class TbsTitulo;

// The layout that serves a title: bank 399 with CobrancaRegistrada 0 the unregistered layout,
// bank 104 and bank 021 their own, any other the generic one.
TipoLeiaute EscolherLeiaute(const TbsTitulo& titulo);

// Each fails, before any band is touched, with "Nosso Número em branco ou Inválido (%s)!" for a
// nosso número that is empty, zero or not a number; the barcode's refusals pass on as they come.
void PrepararBoleto(TbsTitulo& titulo, TBoleto& leiaute);
void PrepararBoleto021(TbsTitulo& titulo, TBoleto021& leiaute);
void PrepararBoleto104(TbsTitulo& titulo, TBoleto104& leiaute);
void PrepararBoletoSemRegistro(TbsTitulo& titulo, TBoletoSemRegistro& leiaute);

// The chosen layout, created and filled.
std::unique_ptr<TBoleto> CriarBoletoPreenchido(TbsTitulo& titulo);

// The lines of the payer's receipt's instruction memo.
std::vector<std::string> LinhasInstrucao(TBoleto& leiaute);

} // namespace bankslip
