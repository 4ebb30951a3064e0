#include "foundation/RegisterUserDataTypes.h"

#include "foundation/SaveNotice.h"
#include "foundation/UserDataManager.h"
#include "foundation/ZintGamesUserDataManager.h"
#include "foundation/ZintUserDataManager.h"
#include "platform/Register.h"

void RegisterUserDataTypes() {
  engine::RegisterType<ZintGames::Obsolete::ZintUserDataManager>(
      "ZintGames::Obsolete::ZintUserDataManager");
  engine::RegisterType<UserDataManager>("UserDataManager");
  engine::RegisterType<ZintGames::UserDataManager>("ZintGames::UserDataManager");
  engine::RegisterType<SaveNotice>("SaveNotice");
}
