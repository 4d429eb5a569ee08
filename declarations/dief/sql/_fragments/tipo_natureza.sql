-- Where the operation of a document line takes place, by its CFOP's first digit: 'DE' within the
-- state (1 and 5), 'FE' with another state (2 and 6), 'EX' with the exterior (3 and 7).
CASE SUBSTR(TO_CHAR(v.CFOP), 1, 1) WHEN '1' THEN 'DE' WHEN '5' THEN 'DE' WHEN '2' THEN 'FE' WHEN '6' THEN 'FE'
     WHEN '3' THEN 'EX' WHEN '7' THEN 'EX' END
