-- The notes v of a CR10 that count whatever their partner state: those that are not interstate
-- (the others count as gia_sp_estado_saida and gia_sp_estado_entrada say).
NOT ((v.CFOP > 2000 AND v.CFOP < 3000) OR (v.CFOP > 6000 AND v.CFOP < 7000))
