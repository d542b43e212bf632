-- The template year database: every year database is made from its tables.

CREATE TABLE IF NOT EXISTS master (
  autotrno INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ac_code VARCHAR(20) NULL,
  ac_name VARCHAR(100) NULL,
  op_bal DECIMAL(15,2) NULL DEFAULT 0,
  cl_bal DECIMAL(15,2) NOT NULL DEFAULT 0,
  KEY ix_master_code (ac_code)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
