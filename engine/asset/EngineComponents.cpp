// The engine's widgets and the avatar animation component, as templates name them, with the
// fields a template may set. Enumerations take their numbers (TextAnchor: 0 UpperLeft ... 4
// MiddleCenter ... 8 LowerRight).
#include "engine/anim/SkeletonAnimation.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Engine {
namespace {

// Adds the fields that Image and Text inherit from Graphic. It returns the builder it was given,
// so the caller goes on chaining its own fields on the same type.
template <class T>
ComponentTypeBuilder<T>& GraphicFields(ComponentTypeBuilder<T>& b) {
  return b.Property("color", &Graphic::SetColor).Property("raycastTarget", &Graphic::SetRaycastTarget);
}

// The same for the Selectable base of Button and Slider. targetGraphic goes through Custom because
// its setter takes the pointer that Get() returns, not the Ref that the field value is decoded
// into.
template <class T>
ComponentTypeBuilder<T>& SelectableFields(ComponentTypeBuilder<T>& b) {
  return b.Property("interactable", &Selectable::SetInteractable)
      .template Custom<Ref<Graphic>>("targetGraphic", [](T& s, Ref<Graphic>&& g) { s.SetTargetGraphic(g.Get()); });
}

}  // namespace

// Register puts a type in the registry before its fields are added; the chained calls still reach
// it because the builder shares that same object. A key is looked up within its own type, so
// "interactable" can serve both CanvasGroup and Selectable. Renaming a key makes the templates
// that use the old one fail to compile.
void RegisterEngineComponents() {
  ComponentRegistry::Register<Canvas>("Canvas")
      .Property("sortingOrder", &Canvas::SetSortingOrder)
      .Property("overrideSorting", &Canvas::SetOverrideSorting);
  ComponentRegistry::Register<CanvasScaler>("CanvasScaler")
      .Property("referenceResolution", &CanvasScaler::SetReferenceResolution);
  // Registered without fields: a template may add it, but any key under its "fields" is an error.
  ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
  ComponentRegistry::Register<CanvasGroup>("CanvasGroup")
      .Property("alpha", &CanvasGroup::SetAlpha)
      .Property("interactable", &CanvasGroup::SetInteractable)
      .Property("blocksRaycasts", &CanvasGroup::SetBlocksRaycasts)
      .Property("ignoreParentGroups", &CanvasGroup::SetIgnoreParentGroups);
  ComponentRegistry::Register<RectMask>("RectMask");

  // Kept in a variable because GraphicFields takes a non-const reference, which a temporary
  // builder cannot bind to.
  auto image = ComponentRegistry::Register<Image>("Image");
  GraphicFields(image)
      .Property("sprite", &Image::SetSprite)
      .Property("type", &Image::SetType)
      .Property("fillMethod", &Image::SetFillMethod)
      .Property("fillOrigin", &Image::SetFillOrigin)
      .Property("fillAmount", &Image::SetFillAmount)
      .Property("preserveAspect", &Image::SetPreserveAspect);

  auto text = ComponentRegistry::Register<Text>("Text");
  GraphicFields(text)
      .Property("text", &Text::SetText)
      .Property("fontSize", &Text::SetFontSize)
      .Property("alignment", &Text::SetAlignment)
      .Property("wrap", &Text::SetWrap)
      .Property("richText", &Text::SetSupportRichText)
      .Property("lineSpacing", &Text::SetLineSpacing)
      .Property("outlineWidth", &Text::SetOutlineWidth)
      .Property("outlineColor", &Text::SetOutlineColor);

  auto button = ComponentRegistry::Register<Button>("Button");
  SelectableFields(button).Property("cancel", &Button::SetCancel);

  // Fields are applied in the sorted order of their keys, not in the order listed here, so
  // maxValue and minValue are set before value.
  auto slider = ComponentRegistry::Register<Slider>("Slider");
  SelectableFields(slider)
      .Property("minValue", &Slider::SetMinValue)
      .Property("maxValue", &Slider::SetMaxValue)
      .Property("wholeNumbers", &Slider::SetWholeNumbers)
      .Property("value", &Slider::SetValueWithoutNotify)
      .Property("direction", &Slider::SetDirection)
      .Custom<Ref<Node>>("fillRect", [](Slider& s, Ref<Node>&& n) { s.SetFillRect(n.Get()); })
      .Custom<Ref<Node>>("handleRect", [](Slider& s, Ref<Node>&& n) { s.SetHandleRect(n.Get()); });

  // content and viewport name nodes of the same template. They can point at nodes below this one,
  // since the whole tree exists before any field is set.
  ComponentRegistry::Register<ScrollRect>("ScrollRect")
      .Custom<Ref<Node>>("content", [](ScrollRect& s, Ref<Node>&& n) { s.SetContent(n.Get()); })
      .Custom<Ref<Node>>("viewport", [](ScrollRect& s, Ref<Node>&& n) { s.SetViewport(n.Get()); })
      .Property("horizontal", &ScrollRect::SetHorizontal)
      .Property("vertical", &ScrollRect::SetVertical)
      .Property("inertia", &ScrollRect::SetInertia)
      .Property("decelerationRate", &ScrollRect::SetDecelerationRate);

  // The resize works both ways: [8, 8] becomes 8, 8, 0, 0, and a fifth number would be dropped.
  // Without it the indexing below would read past the end of a short list.
  ComponentRegistry::Register<LayoutGroup>("LayoutGroup")
      .Property("axis", &LayoutGroup::SetAxis)
      .Property("spacing", &LayoutGroup::SetSpacing)
      .Property("childAlignment", &LayoutGroup::SetChildAlignment)
      .Custom<std::vector<float>>("padding", [](LayoutGroup& g, std::vector<float>&& p) {
        // [left, right, top, bottom]; missing sides are 0.
        p.resize(4, 0.0f);
        g.SetPadding(Padding{p[0], p[1], p[2], p[3]});
      });

  // Key order matters here too: skeletonData sorts before startingAnimation and startingLoop, so
  // the data is set first.
  ComponentRegistry::Register<SkeletonAnimation>("SkeletonAnimation")
      .Property("skeletonData", &SkeletonAnimation::SetSkeletonData)
      .Property("startingAnimation", &SkeletonAnimation::SetStartingAnimation)
      .Property("startingLoop", &SkeletonAnimation::SetStartingLoop);
}

}  // namespace Engine
