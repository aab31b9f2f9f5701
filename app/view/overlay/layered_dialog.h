#pragma once

#include <memory>
#include <type_traits>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <boost/signals2/connection.hpp>

#include "app/view/overlay/layered_window.h"
#include "app/view/overlay/overlay_substrate.h"

// The substrate of a bare picture: no controls.
struct Dummy {};

// An overlay window over a substrate of controls (or over `Dummy`, a picture alone). The
// substrate is made by `CreateSubstrate` and shared: its `Changed` subscription keeps it alive
// while the picture is painted again.
template <class Substrate>
class LayeredDialog : public LayeredWindow {
public:
    explicit LayeredDialog(wxWindow* parent) : LayeredWindow(parent) {}
    ~LayeredDialog() override {
        // The subscriptions go before the substrate.
        changedPaint_.disconnect();
        changedShow_.disconnect();
        activated_.disconnect();
        // The picture's slot holds the substrate: it must go with the subscription.
        if constexpr (!std::is_same_v<Substrate, Dummy>) {
            if (substrate_)
                substrate_->Changed.disconnect_all_slots();
        }
        substrate_.reset();
    }

    // Makes the substrate on the view, its controls on the window and its picture.
    void CreateSubstrate() {
        if constexpr (!std::is_same_v<Substrate, Dummy>) {
            wxWindow* parent =
                GetOwnerWindow() != nullptr ? GetOwnerWindow() : wxTheApp->GetTopWindow();
            substrate_ = std::make_shared<Substrate>(parent);
            Subscribe();
            substrate_->PaintTo(picture_);
            if (MakeWindow())
                substrate_->Create(this);
            substrate_->ShowControls(true);
        }
    }

    // Runs the substrate's own modal loop, the window shown only once the substrate says its
    // picture changed; the answer is what `EndModal` was given.
    int DoModal() {
        if constexpr (std::is_same_v<Substrate, Dummy>) {
            if (!MakeWindow())
                return -1;
            Show();
        } else {
            wxWindow* parent = wxTheApp->GetTopWindow();
            substrate_ = std::make_shared<Substrate>(parent);
            Subscribe();
            substrate_->PaintTo(picture_);
            if (!MakeWindow() || !substrate_->Create(this))
                return -1;
        }
        wxGUIEventLoop loop;
        modalLoop_ = &loop;
        const int answer = loop.Run();
        modalLoop_ = nullptr;
        Show(false);
        return answer;
    }
    void EndModal(int answer) {
        if (modalLoop_ != nullptr)
            modalLoop_->ScheduleExit(answer);
    }

    Substrate* GetSubstrateObject() const { return substrate_.get(); }

protected:
    OverlaySubstrate* GetSubstrate() const override {
        if constexpr (std::is_same_v<Substrate, Dummy>)
            return nullptr;
        else
            return substrate_.get();
    }

private:
    void Subscribe() {
        if constexpr (!std::is_same_v<Substrate, Dummy>) {
            std::shared_ptr<Substrate> keep = substrate_;
            changedPaint_ = substrate_->Changed.connect([this, keep] { keep->PaintTo(picture_); });
            changedShow_ = substrate_->Changed.connect([this] { Show(); });
            activated_ = substrate_->Activated.connect(
                [this](wxWindow* other) { OnSubstrateActivated(other); });
        }
    }

    std::shared_ptr<std::conditional_t<std::is_same_v<Substrate, Dummy>, Dummy, Substrate>>
        substrate_;
    boost::signals2::connection changedPaint_;
    boost::signals2::connection changedShow_;
    boost::signals2::connection activated_;
    wxGUIEventLoop* modalLoop_ = nullptr;
};
