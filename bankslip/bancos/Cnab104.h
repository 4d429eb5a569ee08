#pragma once
// The two layouts of bank 104, which its published GerarRemessa and LerRetorno choose between
// (TbsBanco104Cnab240.cpp): CNAB400 (TbsBanco104Cnab400.cpp) and CNAB240.

#include "bankslip/TbsCobranca.h"

#include <string>
#include <vector>

namespace bankslip::banco104 {

bool GerarRemessaCNAB400(TbsCobranca& ACobranca, std::vector<std::string>& Remessa);
bool LerRetornoCNAB400(TbsCobranca& ACobranca, const std::vector<std::string>& Retorno);
bool GerarRemessaCNAB240(TbsCobranca& ACobranca, std::vector<std::string>& Remessa);
bool LerRetornoCNAB240(TbsCobranca& ACobranca, const std::vector<std::string>& Retorno);

} // namespace bankslip::banco104
