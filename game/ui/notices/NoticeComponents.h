#pragma once
// Makes the shared notices known to templates and scenes:
//
//   {"type": "ReceiveRewardPlane", "animator": ".", "_doAnimationTrans": "Content/Body",
//    "_recieveNumTxt": "...", "_recieveCoinImg": "...", "_recieveGunImg": "...",
//    "_recieveCharacterImg": "...", "_recieveMovieImg": "...", "_recieveTicketImg": "...",
//    "_closeBtn": "..."}
//   {"type": "MoreMoneyTips", "animator": ".", "_closeBtn": "..."}
//   {"type": "FreeRewardPlane", "animator": ".", "keysReward": "...", "medcineReward": "...",
//    "grenadeReward": "...", "rewardNum": "...", "sureBtn": "...", "cancelBtn": "...",
//    "medcalBagSprite": "UIInterface/HUD/PickHealth", "grenadeSprite": "UIInterface/HUD/PickGrenade"}
//   {"type": "GameQuitPanel", "animator": "."}      // finds its buttons by name
//   {"type": "Tips"}                                 // finds "Text_Content"
//   {"type": "AssetCoin", "addPerTime": 50}          // finds "Text_Num", "Ticket_Num", "Button_TicketAdd"
//   {"type": "RateUsPanel"}                          // finds its buttons by name
//
// Also, once per run, it puts the notices where the rest of the game asks
// for them: the rate-us pop-up behind RatingPrompt (unless a prompt was
// installed already) and the floating tip behind the weapons' tip hook
// (unless one is set).
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void RegisterNoticeComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
