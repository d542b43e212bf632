#pragma once

class Connection;

// What the main window does when it is first shown: the company and year
// selection opens, and a master database without any company opens the company
// master, so that a first company can be made. The companies are counted on the
// master database's connection.
void openCompanySelectionAtStart(Connection &master);
