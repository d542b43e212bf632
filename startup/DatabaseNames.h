#pragma once

#include <QString>

// The names of the system's databases on the server.
namespace DatabaseNames {

// The suffix word that ends every database name and names the settings section.
inline QString suffix() { return QStringLiteral("tavrelon"); }
// The master database (MasterDbName at start-up).
inline QString master() { return QStringLiteral("Ac_Comp_Mast_TAVRELON"); }
// The template from which every year database is made.
inline QString yearTemplate() { return QStringLiteral("DYEAR") + suffix(); }

}  // namespace DatabaseNames
