// The connection between a record navigator and what it drives: the data source (IqvNavigator),
// the host that shows a navigator's row of buttons (IqvNavigatorOwner), the notifier through
// which a data source tells the hosts of its navigators to refresh their buttons, and the
// buttons themselves (TqvNavigatorButton and the collections that own the fifteen of them), and
// the row that shows them (TqvNavigatorViewInfo).
//
// Where the parts live: qvNavigator.cpp (notifier, buttons), qvNavigatorViewInfo.cpp (the row:
// layout, painting, mouse, repeat, hints, default glyphs), qvNavigatorControl.cpp (TqvNavigator,
// the control that shows a row of its own).
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "lookandfeel/qvControls.h"
#include "platform/forms/ImgList.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/System.h"

class TCanvas;
class TComponent;
class TWinControl;
class TqvCustomNavigatorButtons;
class TqvLookAndFeel;
class TqvNavigatorControlNotifier;

// The data source of a navigator: the enabled states of its buttons and their actions
// (AButtonIndex 0 to 14: first, prior page, prior, next, next page, last, insert, delete, edit,
// post, cancel, refresh, save bookmark, go to bookmark, filter).
class IqvNavigator : public virtual IInterface {
 public:
  virtual bool CanDelete() = 0;
  virtual bool CanEdit() = 0;
  virtual bool CanInsert() = 0;
  virtual bool IsBof() = 0;
  virtual bool IsBookmarkAvailable() = 0;
  virtual bool IsEditing() = 0;
  virtual bool IsEof() = 0;
  virtual void ClearBookmark() = 0;
  virtual void DoAction(Integer AButtonIndex) = 0;
  virtual TqvNavigatorControlNotifier* GetNotifier() = 0;
  virtual bool IsActionSupported(Integer AButtonIndex) = 0;
};

// The host that shows a navigator's row of buttons.
class IqvNavigatorOwner : public virtual IInterface {
 public:
  // The row's rectangle in the host control.
  virtual TRect NavigatorArea() = 0;
  virtual TqvCustomNavigatorButtons* NavigatorButtonSet() = 0;
  virtual TCanvas* NavigatorPaintCanvas() = 0;
  virtual TWinControl* NavigatorHostControl() = 0;
  virtual bool NavigatorHasFocus() = 0;
  virtual TqvLookAndFeel* NavigatorLookAndFeel() = 0;
  virtual TComponent* NavigatorOwnerComponent() = 0;
  virtual bool NavigatorShowsHints() = 0;
  virtual bool NavigatorIsTabStop() = 0;
  // Re-evaluates the enabled states of the buttons.
  virtual void RefreshNavigatorButtons() = 0;
  // A button's visibility, enabled flag or image, or the image list, changed.
  virtual void NavigatorContentChanged() = 0;
};

// The hosts of the navigators that show one data source; not owned.
class TqvNavigatorControlNotifier : public TObject {
  QJ_CLASS(TqvNavigatorControlNotifier, TObject)
 public:
  // Ignored for a host listed already.
  void AddNavigator(IqvNavigatorOwner* ANavigator);
  void RemoveNavigator(IqvNavigatorOwner* ANavigator);
  Integer GetNavigatorCount() const { return static_cast<Integer>(FNavigators.size()); }
  // Every host, in the order they were added, refreshes its buttons; a host removed by an
  // earlier one's refresh is skipped.
  void RefreshNavigators();

 private:
  std::vector<IqvNavigatorOwner*> FNavigators;
};

// Button indexes of a navigator row.
enum TqvNavigatorButtonIndex : Integer {
  nbFirst, nbPriorPage, nbPrior, nbNext, nbNextPage, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel,
  nbRefresh, nbSaveBookmark, nbGotoBookmark, nbFilter
};

// Sender buttons, AButtonIndex, var ADone.
using TqvNavigatorButtonClickEvent =
    std::function<void(TqvCustomNavigatorButtons* Sender, Integer AButtonIndex, bool& ADone)>;

// One button of a navigator row; its index is fixed for its life.
class TqvNavigatorButton : public TPersistent {
  QJ_CLASS(TqvNavigatorButton, TPersistent)
 public:
  TqvNavigatorButton(TqvCustomNavigatorButtons* AButtons, Integer AIndex) : FButtons(AButtons), FIndex(AIndex) {}
  // Enabled, Hint, ImageIndex, Visible and the click handler of another button.
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  // The own click handler alone when there is one; else OnButtonClick, then unless it was
  // done, the collection's DoButtonClick.
  void Click();
  Integer GetIndex() const { return FIndex; }
  TqvCustomNavigatorButtons* GetButtons() const { return FButtons; }
  bool GetEnabled() const { return FEnabled; }
  // The own flag and the collection's answer for the button.
  bool GetActuallyEnabled();
  String GetHint() const { return FHint; }
  // The own hint when not empty, else the collection's default hint.
  String GetActualHint();
  Integer GetImageIndex() const { return FImageIndex; }
  bool GetVisible() const { return FVisible; }
  // Enabled and ImageIndex of a visible button, Visible of any, tell the host.
  void SetEnabled(bool AValue);
  void SetHint(const String& AValue) { FHint = AValue; }
  void SetImageIndex(Integer AValue);
  void SetVisible(bool AValue);

  TNotifyEvent OnClick;

 private:
  void ContentChanged();

  TqvCustomNavigatorButtons* FButtons;
  Integer FIndex;
  bool FEnabled = true;
  String FHint;
  Integer FImageIndex = -1;
  bool FVisible = true;
};

// The fifteen buttons of a navigator row, shown by a host.
class TqvCustomNavigatorButtons : public TPersistent {
 public:
  using MetaType = TMetaClassFor<TqvCustomNavigatorButtons, IqvNavigatorOwner*>;
  QJ_CLASS(TqvCustomNavigatorButtons, TPersistent)
 public:
  static constexpr Integer ButtonCount = 15;

  explicit TqvCustomNavigatorButtons(IqvNavigatorOwner* ANavigator);
  ~TqvCustomNavigatorButtons() override;
  void AfterConstruction() override;
  // The fifteen buttons, ConfirmDelete and Images of another collection.
  void Assign(TPersistent* Source) override;
  // The host's owner component.
  TPersistent* GetOwner() override;

  // In slot order.
  virtual void CreateButtons();
  virtual void DestroyButtons();
  virtual void DoButtonClick(Integer /*AButtonIndex*/) {}
  // The host control's Enabled here.
  virtual bool IsButtonEnabled(Integer AButtonIndex);
  // The default hint of the button.
  virtual String GetButtonHint(Integer AButtonIndex);
  virtual void ReleaseBookmark() {}

  TqvNavigatorButton* GetButton(Integer AIndex) const { return FButtons.at(static_cast<size_t>(AIndex)).get(); }
  IqvNavigatorOwner* GetNavigator() const { return FNavigator; }
  bool GetConfirmDelete() const { return FConfirmDelete; }
  void SetConfirmDelete(bool AValue) { FConfirmDelete = AValue; }
  // nullptr once the list was freed.
  TCustomImageList* GetImages() const { return FImageChangeLink->GetSender(); }
  // Follows the new list's changes; the host's owner is told when it is freed.
  void SetImages(TCustomImageList* AValue);
  // The host's owner component was told that AComponent goes.
  void ComponentRemoved(TComponent* AComponent);

  TqvNavigatorButtonClickEvent OnButtonClick;

 private:
  void ImagesChanged(TObject* Sender);
  void SetImagesLink(TCustomImageList* AValue);

  IqvNavigatorOwner* FNavigator;
  std::array<TOwned<TqvNavigatorButton>, ButtonCount> FButtons;
  TOwned<TChangeLink> FImageChangeLink;
  bool FConfirmDelete = true;
};

using TqvCustomNavigatorButtonsClass = const TqvCustomNavigatorButtons::MetaType*;
// The data source of a row of control buttons; nullptr when there is none.
using TqvNavigatorGetDataSourceFunc = std::function<IqvNavigator*()>;

// The buttons of a navigator that drive a data source: enabled states from the source, clicks
// run its actions.
class TqvNavigatorControlButtons : public TqvCustomNavigatorButtons {
  QJ_CLASS(TqvNavigatorControlButtons, TqvCustomNavigatorButtons)
 public:
  using TqvCustomNavigatorButtons::TqvCustomNavigatorButtons;

  // The source's action, then the host refreshes its buttons.
  void DoButtonClick(Integer AButtonIndex) override;
  bool IsButtonEnabled(Integer AButtonIndex) override;
  // A set bookmark is cleared.
  void ReleaseBookmark() override;

  TqvNavigatorButton* GetFirst() const { return GetButton(nbFirst); }
  TqvNavigatorButton* GetPriorPage() const { return GetButton(nbPriorPage); }
  TqvNavigatorButton* GetPrior() const { return GetButton(nbPrior); }
  TqvNavigatorButton* GetNext() const { return GetButton(nbNext); }
  TqvNavigatorButton* GetNextPage() const { return GetButton(nbNextPage); }
  TqvNavigatorButton* GetLast() const { return GetButton(nbLast); }
  TqvNavigatorButton* GetInsert() const { return GetButton(nbInsert); }
  TqvNavigatorButton* GetDelete() const { return GetButton(nbDelete); }
  TqvNavigatorButton* GetEdit() const { return GetButton(nbEdit); }
  TqvNavigatorButton* GetPost() const { return GetButton(nbPost); }
  TqvNavigatorButton* GetCancel() const { return GetButton(nbCancel); }
  TqvNavigatorButton* GetRefresh() const { return GetButton(nbRefresh); }
  TqvNavigatorButton* GetSaveBookmark() const { return GetButton(nbSaveBookmark); }
  TqvNavigatorButton* GetGotoBookmark() const { return GetButton(nbGotoBookmark); }
  TqvNavigatorButton* GetFilter() const { return GetButton(nbFilter); }

  IqvNavigator* GetDataSource() const { return OnGetDataSource ? OnGetDataSource() : nullptr; }
  TqvNavigatorGetDataSourceFunc OnGetDataSource;
};

// ---------------------------------------------------------------------------------------------
// The row of buttons: layout, painting, mouse, auto-repeat and hints

class TCustomImageList;
class THintWindow;
class TTimer;
class TqvCanvas;
class TqvCustomLookAndFeelPainter;

// One shown button of a row.
class TqvNavigatorButtonViewInfo : public TObject {
  QJ_CLASS(TqvNavigatorButtonViewInfo, TObject)
 public:
  explicit TqvNavigatorButtonViewInfo(TqvNavigatorButton* AButton) : Button(AButton) {}
  TqvNavigatorButton* Button;
  TRect Bounds;
  bool Enabled = true;
  String Hint;
};

// The row of a host's visible buttons. The host keeps it for its life.
class TqvNavigatorViewInfo : public TObject {
 public:
  using MetaType = TMetaClassFor<TqvNavigatorViewInfo, IqvNavigatorOwner*, bool>;
  QJ_CLASS(TqvNavigatorViewInfo, TObject)
 public:
  static constexpr Cardinal FirstRepeatDelay = 400;
  static constexpr Cardinal RepeatInterval = 100;
  static constexpr Cardinal HintDelay = 500;

  // AIsInplace: the row is drawn inside another control's client area.
  TqvNavigatorViewInfo(IqvNavigatorOwner* ANavigator, bool AIsInplace);
  ~TqvNavigatorViewInfo() override;

  // Lays the visible buttons out in the host's area; AWidth and AHeight grow to what the
  // buttons need, and a wider row spreads its spare width evenly over the buttons.
  void Calculate(Integer& AWidth, Integer& AHeight);
  // Calculates with the area's size and takes the buttons' enabled states and hints.
  void Update();
  void MakeDirty() { FIsDirty = true; }
  bool IsDirty() const { return FIsDirty; }
  // Updates first when dirty.
  void Paint();
  void MouseDown(Integer X, Integer Y);
  void MouseMove(Integer X, Integer Y);
  // The pressed button clicks only when it is released over itself and is still enabled.
  void MouseUp(Integer X, Integer Y);
  // A press whose mouse a box or another window took: the repeat stops and the button comes up
  // without a click.
  void CancelPress();
  // The buttons whose enabled state changed repaint.
  void UpdateEnabledStates();
  // nullptr when no shown button is there.
  TqvNavigatorButtonViewInfo* GetButtonAt(TPoint P) const;

  Integer GetButtonCount() const { return static_cast<Integer>(FButtons.size()); }
  TqvNavigatorButtonViewInfo* GetButton(Integer AIndex) const { return FButtons.at(static_cast<size_t>(AIndex)).get(); }
  TqvNavigatorButtonViewInfo* GetHotButton() const { return FHotButton; }
  TqvNavigatorButtonViewInfo* GetPressedButton() const { return FPressedButton; }
  // qvbsDisabled, qvbsPressed (pressed and hot), qvbsHot or qvbsNormal.
  Integer GetButtonState(TqvNavigatorButtonViewInfo* AButton) const;
  // A button is hot or pressed, or the host has the focus (the ultra-flat frame shows it).
  bool IsSelected() const { return FIsSelected; }
  bool IsInplace() const { return FIsInplace; }
  // The hint text shown now; empty while no hint shows.
  String GetShownHint() const { return FShownHint; }
  THintWindow* GetHintWindow() const { return FHintWindow.get(); }
  IqvNavigatorOwner* GetNavigator() const { return FNavigator; }

  // The default glyphs, shared by the process and made on first use: 15 images of 12 x 11
  // pixels from the bitmap resource "QVNAVIGATORBUTTONS".
  static TCustomImageList* GetDefaultImages();

 private:
  const TqvCustomLookAndFeelPainter* Painter() const;
  TSize GlyphSize(TqvNavigatorButton* AButton) const;
  TRect ButtonMargins(bool AFirst, bool ALast) const;
  TRect GlyphBounds(TqvNavigatorButtonViewInfo* AButton, Integer AState) const;
  void PaintButton(TqvCanvas* ACanvas, TqvNavigatorButtonViewInfo* AButton, Integer AIndex);
  void PaintGlyph(TqvCanvas* ACanvas, TqvNavigatorButtonViewInfo* AButton, const TRect& AGlyph, Integer AState);
  void PaintFrame(TqvCanvas* ACanvas);
  void InvalidateButton(TqvNavigatorButtonViewInfo* AButton);
  void SetHotButton(TqvNavigatorButtonViewInfo* AButton);
  void UpdateSelected();
  void StartHintTimer();
  void StopPressTimer();
  void HideHint();
  void ShowHint();
  void PressTimerTick();

  IqvNavigatorOwner* FNavigator;
  bool FIsInplace;
  bool FIsDirty = true;
  bool FIsSelected = false;
  std::vector<TOwned<TqvNavigatorButtonViewInfo>> FButtons;
  TqvNavigatorButtonViewInfo* FHotButton = nullptr;
  TqvNavigatorButtonViewInfo* FPressedButton = nullptr;
  TqvNavigatorButtonViewInfo* FFocusedButton = nullptr;
  TOwned<TTimer> FPressTimer;
  TOwned<TTimer> FHintTimer;
  TOwned<THintWindow> FHintWindow;
  String FShownHint;
};

// ---------------------------------------------------------------------------------------------
// The navigator control

// A control that shows a row of navigator buttons over its client area and drives the data
// source it is connected to. It is never narrower or lower than its buttons need; a wider
// control spreads the spare width over the buttons.
class TqvNavigator : public TqvControl, public IqvNavigatorOwner {
  QJ_CLASS(TqvNavigator, TqvControl)
 public:
  explicit TqvNavigator(TComponent* AOwner);
  ~TqvNavigator() override;

  TqvNavigatorControlButtons* GetButtons() const { return FButtons.get(); }
  void SetButtons(TqvNavigatorControlButtons* AValue) { FButtons->Assign(AValue); }
  // The data source; nullptr disables every button. A source that is a component is
  // forgotten when it is freed.
  IqvNavigator* GetControl() const { return FControl; }
  void SetControl(IqvNavigator* AValue);
  TqvNavigatorViewInfo* GetViewInfo() const { return FViewInfo.get(); }
  void SetEnabled(bool Value) override;

  // IqvNavigatorOwner: the client area, the control's canvas, focus, look and feel and hints.
  TRect NavigatorArea() override { return GetClientBounds(); }
  TqvCustomNavigatorButtons* NavigatorButtonSet() override { return FButtons.get(); }
  TCanvas* NavigatorPaintCanvas() override;
  TWinControl* NavigatorHostControl() override { return this; }
  bool NavigatorHasFocus() override;
  TqvLookAndFeel* NavigatorLookAndFeel() override { return GetLookAndFeel(); }
  TComponent* NavigatorOwnerComponent() override { return this; }
  bool NavigatorShowsHints() override { return GetShowHint(); }
  bool NavigatorIsTabStop() override { return GetTabStop(); }
  void RefreshNavigatorButtons() override;
  // The row is laid out again and the control takes the size it needs.
  void NavigatorContentChanged() override;

 protected:
  bool HasScrollBars() const override { return false; }
  bool MayFocus() const override { return false; }
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  void BoundsChanged() override;
  void Paint() override;
  void FocusChanged() override;
  void LookAndFeelChanged(TqvLookAndFeel* Sender, TqvLookAndFeelValues AChangedValues) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseLeave(TControl* AControl) override;
  void DoCancelMode() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void ConnectControl(bool AConnect);
  void FitToButtons();

  TOwned<TqvNavigatorControlButtons> FButtons;
  TOwned<TqvNavigatorViewInfo> FViewInfo;
  IqvNavigator* FControl = nullptr;
  TComponent* FControlComponent = nullptr;
  TRect FArea;
};
