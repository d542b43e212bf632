-- The master database: companies, years, users and rights, account groups,
-- colour schemes and the report work tables shared by every company.

CREATE TABLE IF NOT EXISTS mycomp (
  autotrno SMALLINT NOT NULL PRIMARY KEY,
  ac_name VARCHAR(100) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS myyear (
  autotrno INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  cauto SMALLINT NULL,
  myear SMALLINT NULL,
  post_dt DATE NULL,
  KEY ix_myyear_comp (cauto, myear)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS setcolormain (
  autotrno INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  name VARCHAR(50) NULL,
  sel SMALLINT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
