#pragma once
// The two layouts of bank 104, which its published GerarRemessa (through PartesRemessa) and LerRetorno choose between
// (TbsBanco104Cnab240.cpp): CNAB400 (TbsBanco104Cnab400.cpp) and CNAB240.

#include "bankslip/RemessaEmPartes.h"
#include "bankslip/TbsCobranca.h"

#include <string>
#include <vector>

namespace bankslip::banco104 {

RemessaEmPartes PartesCNAB400(TbsCobranca& ACobranca);
bool LerRetornoCNAB400(TbsCobranca& ACobranca, const std::vector<std::string>& Retorno);
RemessaEmPartes PartesCNAB240(TbsCobranca& ACobranca);
bool LerRetornoCNAB240(TbsCobranca& ACobranca, const std::vector<std::string>& Retorno);

} // namespace bankslip::banco104
