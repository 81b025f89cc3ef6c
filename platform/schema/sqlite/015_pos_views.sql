-- The warehouses a user may write, for the terminal registration of the point of sale.
CREATE VIEW VIEW_CK AS
SELECT SYS_USER_CK.USER_ID AS user_id, D1007.CK_ID AS CK_ID, D1007.CK_NAME AS CK_NAME
FROM SYS_USER_CK INNER JOIN D1007 ON D1007.CK_ID = SYS_USER_CK.CK_ID
WHERE SYS_USER_CK.W = 1;
