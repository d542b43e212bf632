-- What "Update Database" runs on the master database, so that one made by an
-- earlier master.sql comes to the present one. Every statement is safe to run
-- again, and on a master database already up to date. A change to master.sql
-- adds here the statement that brings an existing master database to it.

-- The procedure the VAT tax form master's Delete checks.
INSERT IGNORE INTO Rights (ProcNo, ProcName, ProcFlg) VALUES ('1.2.9.3', 'Form Master - Delete', 1);
