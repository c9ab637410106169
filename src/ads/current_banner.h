#pragma once
// Which banner slot is up: the ordinary one (Smart) or the large one (Big).
namespace game {
enum class CurrentBanner { Nothing = 0, Smart = 1, Big = 2 };
}
