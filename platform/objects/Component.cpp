/*
 * Keeps the ownership tree consistent: an owner's list and the owner pointer of a component are
 * changed together, on construction and on destruction. It also looks up the methods and fields a
 * root has published by name.
 */
#include "platform/Component.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    FDestroying = true;
    // Owned components must go while this object's list still exists, because each destructor
    // calls back into RemoveComponent here.
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::Loaded()
{
    FLoading = false;
}

void TComponent::GetPublished(TPropList& List)
{
    List.push_back(MakeProp<TComponent>(
        "Name", [](TComponent& c, const TPropValue& v) { c.SetName(v.AsIdent()); }));
    List.push_back(MakeProp<TComponent>(
        "Tag", [](TComponent& c, const TPropValue& v) { c.SetTag(v.AsInt32()); }));
}

// The result points into the map, so it is valid only while this component lives and the entry is
// not replaced.
const std::any* TComponent::MethodAddress(const std::string& Name) const
{
    auto it = FMethods.find(Name);
    return it == FMethods.end() ? nullptr : &it->second;
}

bool TComponent::SetFieldByName(const std::string& Name, TComponent* Instance)
{
    auto it = FFields.find(Name);
    if (it == FFields.end())
        return true; // components without a field of their own are fine
    // The stored setter returns false when Instance is not of the field's class, and has then set
    // the field to null.
    return it->second(Instance);
}

void TComponent::DestroyComponents()
{
    // The last created goes first; each destructor takes itself off the list.
    while (!FComponents.empty())
        delete FComponents.back();
}

void TComponent::InsertComponent(TComponent* Component)
{
    Component->FOwner = this;
    FComponents.push_back(Component);
}

void TComponent::RemoveComponent(TComponent* Component)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), Component);
    if (it != FComponents.end())
        FComponents.erase(it);
    Component->FOwner = nullptr;
}
