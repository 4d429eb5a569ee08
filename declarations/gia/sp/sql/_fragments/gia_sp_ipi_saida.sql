-- The IPI of an exit v (CR10's other taxes).
NVL(v.VLR_IPI_ITEM, 0)
