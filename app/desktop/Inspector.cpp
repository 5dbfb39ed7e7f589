/*
 * Draws two ImGui windows from live engine state: an object tree with details of the selected
 * object, and a log. A click in the tree stores only an object id, which the details pane turns
 * back into an object on every draw, so no pointer is kept between frames. The drawing has to
 * happen between ImGui's NewFrame and Render.
 */
#include "desktop/Inspector.h"

#include <imgui.h>

#include "engine/core/Document.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace desktop {
namespace {

void tree(eng::GameObject& o, eng::ObjectId& selected) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (o.transform().childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (o.id() == selected) flags |= ImGuiTreeNodeFlags_Selected;
    if (!o.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
    // The id comes from the object's index, not its name, so siblings with equal names stay
    // separate nodes.
    const bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<uintptr_t>(o.id().index)), flags, "%s", o.name().c_str());
    if (!o.activeInHierarchy()) ImGui::PopStyleColor();
    // This tests the last item submitted, so it must come before the children are drawn.
    if (ImGui::IsItemClicked()) selected = o.id();
    // A closed node pushed nothing, so it must not reach TreePop.
    if (!open) return;
    for (eng::GameObject* child : o.transform().children()) tree(*child, selected);
    ImGui::TreePop();
}

} // namespace

void Inspector::draw(float frameMs, int drawCalls, size_t triangles) {
    if (!visible) return;
    ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({420, 520}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Inspector (F1)", &visible)) {
        ImGui::Text("%.2f ms   %d draw calls   %zu triangles", frameMs, drawCalls, triangles);
        if (ImGui::BeginChild("tree", {0, 200}, true))
            for (eng::GameObject* root : eng::World::current().allRoots()) tree(*root, selected_);
        ImGui::EndChild();
        // Resolved afresh each draw; on null the details are left out.
        auto* sel = static_cast<eng::GameObject*>(eng::Object::resolve(selected_));
        if (sel) {
            ImGui::Text("%s  (tag %s, layer %d)", sel->path().c_str(), sel->tag().c_str(), sel->layer());
            const glm::vec3 p = sel->transform().position();
            ImGui::Text("position %.2f %.2f %.2f", p.x, p.y, p.z);
            eng::SaveContext ctx;
            for (const auto& c : sel->components()) {
                if (!ImGui::CollapsingHeader(c->typeInfo().name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
                const eng::json fields = eng::Document::serializeComponent(*c, ctx);
                for (auto it = fields.begin(); it != fields.end(); ++it) {
                    if (it.key() == "type") continue;
                    ImGui::TextWrapped("%s: %s", it.key().c_str(), it.value().dump().c_str());
                }
            }
        }
    }
    // ImGui needs End after Begin even when Begin returns false, as for a collapsed window;
    // EndChild follows the same rule.
    ImGui::End();
    ImGui::SetNextWindowPos({440, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({520, 260}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Log")) {
        static const ImU32 colours[] = {IM_COL32(220, 220, 220, 255), IM_COL32(250, 200, 90, 255), IM_COL32(255, 100, 100, 255)};
        const auto& lines = eng::Log::history();
        // Up to ten thousand lines: only the visible ones are laid out.
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(lines.size()));
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                const eng::LogLine& l = lines[static_cast<size_t>(i)];
                // The level is the array index, so its values must stay within 0 to 2.
                ImGui::PushStyleColor(ImGuiCol_Text, colours[static_cast<int>(l.level)]);
                ImGui::TextUnformatted(l.text.c_str());
                ImGui::PopStyleColor();
            }
        }
        // Follows new lines only when already at the bottom: at 900 of 900 it sticks, at 300 of
        // 900 it stays put.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    }
    ImGui::End();
}

} // namespace desktop
