/*
 * Runs the window in which characters are browsed, bought, collected and equipped. Awake binds the
 * widgets, points _characterItemsList at the manager's own list and sets up a stage with a model
 * for each character. A click in the grid reaches SetCurrentItem, which moves _selected and calls
 * RefreshUI; that updates the texts, the model and the grid, and RefreshBtns then picks the
 * buttons for the selection. The purchase and video handlers test their conditions again before
 * they change anything, and write the owned flag straight into the manager's list, from which
 * Save2File builds its string.
 */
#include "game/ui/characters/CharacterPlane.h"

#include <cstdio>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Light.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GameUtility.h"
#include "game/core/TaskTypes.h"
#include "game/data/ArchiveData.h"
#include "game/data/GamePlayData.h"
#include "game/services/ads/GoogleMobileAdsDemoScript.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UiFramework.h"
#include "game/ui/characters/CharacterManager.h"
#include "game/ui/characters/CharacterMenu.h"
#include "game/ui/characters/ShopCharacterScript.h"
#include "game/ui/notices/ReceiveRewardPlane.h"
#include "game/ui/notices/SignInGiftType.h"
#include "game/ui/shop/ShopPlane.h"
#include "game/ui/shop/ShopStage.h"
#include "game/ui/shop/SlefRotate.h"

namespace outbreak {

CharacterPlane* CharacterPlane::Instance = nullptr;

namespace {

// Beside the shop's stage, far from the street.
const eng::Vec3 kStageOrigin(40, -400, 0);

void FindObject(eng::Ref<eng::GameObject>& ref, eng::Transform* root, const std::string& name) {
  if (ref) return;
  if (eng::Transform* t = GameUtility::FindDeepChild(root, name)) ref = t->gameObject();
}
void Show(const eng::Ref<eng::GameObject>& g, bool on) {
  if (g && g->activeSelf() != on) g->SetActive(on);
}
// Switches the whole object that carries the component, not just the component.
template <class T>
void ShowOf(const eng::Ref<T>& c, bool on) {
  if (c && c->gameObject()->activeSelf() != on) c->gameObject()->SetActive(on);
}
// %g drops trailing zeros: 0.5 gives "0.5" and 2 gives "2", where std::to_string would give
// "0.500000" and "2.000000".
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace

// The pointer leads into the manager's list, so writing through it changes the ownership that is
// saved. It is null when there is no list or nothing is selected.
CharacterItem* CharacterPlane::CurrentItem() const {
  if (!_characterItemsList || _selected < 0 || _selected >= static_cast<int>(_characterItemsList->size()))
    return nullptr;
  return &(*_characterItemsList)[_selected];
}

// The id is used as a position in the list, so ids must run from 0 in list order. Choosing the
// current character again returns early and leaves the model's rotation as it is.
void CharacterPlane::SetCurrentItem(int id) {
  if (!_characterItemsList || id < 0 || id >= static_cast<int>(_characterItemsList->size())) return;
  if (id == _selected) return;
  _selected = id;
  RefreshUI();
}

void CharacterPlane::Awake() {
  UIBaseWindow::Awake();
  Instance = this;
  Bind();
  if (CharacterManager* cm = CharacterManager::GetOrCreate(*world())) _characterItemsList = &cm->characters;
  int count = _characterItemsList ? static_cast<int>(_characterItemsList->size()) : 0;
  // With an empty list -1 stays selected, CurrentItem gives null, and the refreshes and button
  // handlers return without doing anything.
  _selected = count > 0 ? EquippedIndex(count) : -1;

  stage = ShopStage::Create(*world(), "CharacterStage", kStageOrigin, 10.f, 1.2f);
  stage->SetFloor(-1.0f);
  // A soldier is taller and darker than a gun: a light on his front.
  if (eng::GameObject* a = stage->anchor.get()) {
    eng::GameObject* face = world()->CreateObject("FaceLight", a);
    // The light shares the stage's layer, like the things it is meant to light.
    face->layer = ShopStage::kLayer;
    face->transform()->localPosition = eng::Vec3(0.4f, 0.9f, -2.6f);
    auto* l = face->AddComponent<eng::Light>();
    l->type = eng::LightType::Point;
    l->color = eng::Color{1.f, 0.93f, 0.82f, 1.f};
    l->intensity = 2.6f;
    l->range = 7.f;
  }
  if (eng::Transform* view = GameUtility::FindDeepChild(transform(), "ModelView")) {
    stage->viewRect = eng::RectTransform::Of(view->gameObject());
    // The rotation component gets its target later, in RefreshUI, each time a model is shown.
    if (!view->gameObject()->GetComponent<SlefRotate>()) view->gameObject()->AddComponent<SlefRotate>();
  }
  if (_characterItemsList)
    for (const CharacterItem& c : *_characterItemsList) {
      // The model is added under displayName, the same key RefreshUI passes to stage->Show. Its y
      // of -1 matches the floor height set above, so the soldier stands on the floor.
      eng::GameObject* m = stage->AddModel("CharacterModel/" + c.displayName, c.displayName, eng::Vec3(0, -1.0f, 0), 0);
      m->transform()->localScale = eng::Vec3(1);
      // With this component the soldiers on the stage hold the player's first weapon, as the one
      // in the hub does.
      if (!m->GetComponent<CharacterMenuPlayer>()) m->AddComponent<CharacterMenuPlayer>();
    }
}

// Looks up only what is still empty, so a reference that was set beforehand is kept. RefreshUI and
// RefreshBtns test the widgets before use, so a template may leave some out.
void CharacterPlane::Bind() {
  eng::Transform* t = transform();
  if (!_backBtn) _backBtn = GameUtility::FindDeepChild<eng::Button>(t, "Button_Close");
  if (!_equipBtn) _equipBtn = GameUtility::FindDeepChild<eng::Button>(t, "Button_Equip");
  if (!_buyMoneyBtn) _buyMoneyBtn = GameUtility::FindDeepChild<eng::Button>(t, "Button_Buy");
  if (!_buyVideoBtn) _buyVideoBtn = GameUtility::FindDeepChild<eng::Button>(t, "Button_Video");
  FindObject(_equipedBtn, t, "Button_Equipped");
  FindObject(_videoReceive, t, "VideoReady");
  if (!_moneyText) _moneyText = GameUtility::FindDeepChild<eng::Text>(t, "Text_Price");
  if (!_videoNum) _videoNum = GameUtility::FindDeepChild<eng::Text>(t, "Text_VideoNum");
  if (!_nameText) _nameText = GameUtility::FindDeepChild<eng::Text>(t, "Text_CharacterName");
  FindObject(_weaponGridContent, t, "GridContent");
  if (!_weaponItem) _weaponItem = eng::Resources::LoadTemplate(characterItemTemplate);
  if (_addPowerObj.empty())
    for (const char* n : {"Bonus_FireRate", "Bonus_Bullet", "Bonus_Power"}) {
      eng::Ref<eng::GameObject> row;
      FindObject(row, t, n);
      // A row that was not found is stored as null too, so that index i means the same bonus in
      // both lists and in RefreshUI's arrays.
      _addPowerObj.push_back(row);
      _addPowerText.push_back(row ? GameUtility::FindDeepChild<eng::Text>(row->transform(), "Text_Value") : nullptr);
    }
  if (_starList.empty())
    for (int i = 0; i < 3; ++i) {
      eng::Ref<eng::GameObject> s;
      FindObject(s, t, "CharStar" + std::to_string(i));
      _starList.push_back(s);
    }
  using L = EventTriggerListener;
  L::OnClickAddListener(_backBtn.get(), [this] { OnClickBackBtn(); });
  L::OnClickAddListener(_equipBtn.get(), [this] { OnCharacterClick(); });
  L::OnClickAddListener(_buyMoneyBtn.get(), [this] { OnClickBuyGunBtn(); });
  L::OnClickAddListener(_buyVideoBtn.get(), [this] { OnClickVideoRewardBtn(); });
}

void CharacterPlane::OnEnable() {
  // Claims Instance again because another window of this kind may have taken it in its Awake; grid
  // clicks go to whichever window Instance names.
  Instance = this;
  if (stage) stage->SetVisible(true);
  RefreshUI();
}

void CharacterPlane::OnDisable() {
  if (stage) stage->SetVisible(false);
}

void CharacterPlane::OnDestroy() {
  // Clears Instance only when it is this window's, so that a newer window keeps receiving clicks.
  if (Instance == this) Instance = nullptr;
  if (stage && world()) world()->Destroy(stage->gameObject());
}

void CharacterPlane::LateUpdate() {
  if (stage) stage->LateUpdate();
}

// Brings the whole window in line with the selection and the stored data. It can be called
// repeatedly: existing grid entries are reused and filled again. Call it after a change of
// selection, ownership or equipped character.
void CharacterPlane::RefreshUI() {
  CharacterItem* c = CurrentItem();
  if (!c) return;
  currentId = c->id;
  if (_nameText) _nameText->text = c->displayName;
  if (stage)
    if (eng::GameObject* m = stage->Show(c->displayName)) {
      // The rotation is set anew at each refresh, so a model that was turned earlier faces the
      // front again.
      m->transform()->localRotation = eng::Quat(1, 0, 0, 0);
      // The stage faces the camera along -Z: turn the soldier towards it.
      m->transform()->SetLocalEulerAngles(eng::Vec3(0, 160, 0));
      if (eng::Transform* view = GameUtility::FindDeepChild(transform(), "ModelView"))
        if (auto* rot = view->gameObject()->GetComponent<SlefRotate>()) rot->target = m->transform();
    }
  // The first star is never switched here, so one star is the least that shows: stars = 2 turns
  // the second on and the third off.
  if (_starList.size() > 1) Show(_starList[1], c->stars > 1);
  if (_starList.size() > 2) Show(_starList[2], c->stars > 2);
  // A bonus of zero hides its row. With fireRate 0.1, bullet 0 and power 5, the rows "-0.1" and
  // "+5" show and the bullet row is hidden.
  const bool shows[3] = {c->fireRate > 0, c->bullet > 0, c->power > 0};
  const std::string texts[3] = {"-" + Number(c->fireRate), "+" + std::to_string(c->bullet),
                                "+" + std::to_string(c->power)};
  for (size_t i = 0; i < _addPowerObj.size() && i < 3; ++i) {
    Show(_addPowerObj[i], shows[i]);
    if (i < _addPowerText.size() && _addPowerText[i]) _addPowerText[i]->text = texts[i];
  }
  if (_weaponItem && _weaponGridContent && _characterItemsList) {
    for (size_t i = 0; i < _characterItemsList->size(); ++i) {
      // Entry i belongs to character i. An entry whose object is gone is created again in its old
      // slot, which keeps that order.
      if (i >= characterGameObjList.size() || !characterGameObjList[i]) {
        eng::GameObject* g = eng::Resources::Instantiate(*world(), _weaponItem, _weaponGridContent.get());
        // Stops rather than skips, since the next entry would otherwise be appended in the wrong
        // slot.
        if (!g) break;
        g->name = "Character_" + (*_characterItemsList)[i].displayName;
        g->transform()->localPosition = eng::Vec3(0);
        g->transform()->localScale = eng::Vec3(1);
        auto* s = g->GetComponent<ShopCharacterScript>();
        if (!s) s = g->AddComponent<ShopCharacterScript>();
        if (i < characterGameObjList.size())
          characterGameObjList[i] = s;
        else
          characterGameObjList.push_back(s);
      }
      characterGameObjList[i]->gameObject()->SetActive(true);
      characterGameObjList[i]->Init((*_characterItemsList)[i]);
    }
  }
  RefreshBtns();
  // Comes after the Init calls above, because OnChoose compares against the id that Init stored.
  for (auto& e : characterGameObjList)
    if (e) e->OnChoose(currentId);
}

// An owned character shows either the equip button or the equipped mark. One not owned can show
// both the coin and the video button, when it has a price and a video count above zero.
void CharacterPlane::RefreshBtns() {
  CharacterItem* c = CurrentItem();
  if (!c) return;
  ArchiveData& archive = ArchiveData::GetInstance();
  bool equipped = c->owned && c->id == archive.GetFirstCharacterIndex();
  ShowOf(_buyMoneyBtn, !c->owned && c->price > 0);
  if (_moneyText) _moneyText->text = std::to_string(c->price);
  ShowOf(_equipBtn, c->owned && !equipped);
  Show(_equipedBtn, equipped);
  ShowOf(_buyVideoBtn, !c->owned && c->rewardTimes > 0);
  // One count serves all characters: at 2, a character that needs 3 shows "2/3", and one that
  // needs 2 shows the ready mark, where a click collects instead of playing a video.
  int count = archive.GetRewardTimes();
  if (count < c->rewardTimes) {
    Show(_videoReceive, false);
    if (_videoNum) _videoNum->text = std::to_string(count) + "/" + std::to_string(c->rewardTimes);
  } else {
    Show(_videoReceive, true);
    if (_videoNum) _videoNum->text = "";
  }
}

void CharacterPlane::OnCharacterClick() {
  CharacterItem* c = CurrentItem();
  if (!c || !c->owned) return;
  // Sent for each accepted click. The refresh below hides the equip button for the equipped
  // soldier, which keeps further clicks from sending it again.
  Events().TriggerEvent(EventStringEnum::OnTaskCount, kTaskChangeTeamCount, 1);
  ArchiveData::GetInstance().SetFirstCharacterIndex(currentId);
  RefreshUI();
}

void CharacterPlane::ShowNotice(const CharacterItem& c) {
  // The push comes first because the reward window's Instance is read right after it; without an
  // instance no notice is filled in.
  if (UIMainController* mc = UIMainController::instance) mc->HttpPush(UIType::RecieveRewardPlane);
  if (ReceiveRewardPlane::Instance)
    ReceiveRewardPlane::Instance->ShowRecievedPlane(SignInGiftType::Character, 1, c.displayName, c.shopGunSprite,
                                                    nullptr);
}

void CharacterPlane::OnClickBuyGunBtn() {
  CharacterItem* c = CurrentItem();
  if (!c || c->owned || c->price <= 0) return;
  ArchiveData& archive = ArchiveData::GetInstance();
  // Having exactly the price is enough: 500 coins buy a character that costs 500.
  if (archive.GetPlayerMoney() < c->price) {
    if (UIMainController* mc = UIMainController::instance) mc->HttpPush(UIType::MoreMoneyPlane);
    return;
  }
  CharacterManager* cm = CharacterManager::Instance.get();
  {
    // The payment and the ownership belong to one transaction, so both must happen before Commit.
    // The flag has to be set before Save2File, which builds its string from the flags.
    ArchiveData::Transaction purchase;
    archive.UseMoney(c->price);
    c->owned = true;
    if (cm) cm->Save2File(true);
    if (!purchase.Commit()) {
      // The flag is plain memory in the manager's list, so it is put back by hand when the commit
      // fails.
      c->owned = false;
      eng::Log::Warning("CharacterPlane: the purchase of " + c->displayName + " was not saved; nothing changed");
      RefreshUI();
      return;
    }
  }
  ShowNotice(*c);
  RefreshUI();
}

// Works in two stages: while the count is below rewardTimes a click plays a video, and once it is
// reached a click collects the character.
void CharacterPlane::OnClickVideoRewardBtn() {
  CharacterItem* c = CurrentItem();
  if (!c || c->owned || c->rewardTimes <= 0) return;
  ArchiveData& archive = ArchiveData::GetInstance();
  if (archive.GetRewardTimes() < c->rewardTimes) {
    GoogleMobileAdsDemoScript* ads = GoogleMobileAdsDemoScript::Instance.get();
    if (!ads || !ads->IsRewardLoaded()) {
      GameUtility::CreateDoMoveTips(ShopPlane::NoFillTip(), 2);
      return;
    }
    // The video may end after this window is gone. The weak reference then gives null: the count
    // still rises, and only the button refresh is skipped.
    eng::Ref<CharacterPlane> self(this);
    ads->ShowRewardAd([self](bool completed) {
      // A video that was broken off does not count.
      if (!completed) return;
      ArchiveData& a = ArchiveData::GetInstance();
      a.SetRewardTimes(a.GetRewardTimes() + 1);
      if (CharacterPlane* p = self.get()) p->RefreshBtns();
    });
    return;
  }
  CharacterManager* cm = CharacterManager::Instance.get();
  {
    ArchiveData::Transaction collect;
    c->owned = true;
    if (cm) cm->Save2File(true);
    GamePlayData::AddLocalDataVersion();
    if (!collect.Commit()) {
      c->owned = false;
      RefreshUI();
      return;
    }
  }
  ShowNotice(*c);
  RefreshUI();
}

void CharacterPlane::OnClickBackBtn() {
  if (UIMainController* mc = UIMainController::instance) mc->Pop();
}

void CharacterPlane::Reflect(eng::ComponentRegistry& r) {
  auto plane = r.Register<CharacterPlane>("CharacterPlane");
  RegisterWindowFields(plane).Field("characterItemTemplate", &CharacterPlane::characterItemTemplate);
}

}  // namespace outbreak
