#include "app/document_controller/document_permissions.h"

#include "security/crypt_params.h"
#include "security/crypt_system.h"

void DocumentPermissions::SetSecurity(std::shared_ptr<Core::CryptSystem> security) {
    security_ = std::move(security);
    permissionBits_ = security_ && security_->IsEncrypted()
                          ? static_cast<uint32_t>(security_->GetParams().GetP())
                          : 0xFFFFFFFFu;
    operationMask_ = 0xFFFFFFFFu;
    switches_ = 0xFFFFFFFFu;
}
