// The pages this build makes for the administrator settings dialog (AdminPages.h).
#include "admin/AdminPages.h"

std::unique_ptr<CAdminPage> MakeAdminPage(AdminTab tab) {
  switch (tab) {
    case AdminTab::General: return std::make_unique<CGeneralPage>();
    case AdminTab::Lock: return std::make_unique<CLockPage>();
    case AdminTab::UserLogin: return std::make_unique<CUserLoginPage>();
    case AdminTab::JobAccounting: return std::make_unique<CJobAccountingPage>();
    default: return nullptr;
  }
}
