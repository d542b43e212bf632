#pragma once

// Two commands of the Utility menu that work on whole databases.

// "&Open Lock": frees every named lock of the open year and every record left in
// use (InEdit, Editing) in the year and master databases; a voucher an abandoned
// edit took out of its ledgers goes back in first. Administrators only,
// after a confirmation.
void Open_Lock_Command();

// "Update Database": brings every year database (and the template) up to the
// present table layout, and the master database to its present rows.
// Administrators only; safe to run again.
void Update_Database_Command();
