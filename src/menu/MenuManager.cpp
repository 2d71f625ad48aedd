/*
 * Polls Escape each frame and quits on the frame it goes down; the two button methods load fixed
 * scenes by name.
 */
#include "menu/MenuManager.h"

#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/SceneManager.h"

void MenuManager::Update() {
    if (kh::Input::GetKeyDown(kh::KeyCode::Escape)) kh::Application::Quit();
}

void MenuManager::playCarScene() { kh::SceneManager::LoadScene("Race_Track_01"); }
void MenuManager::playBikeScene() { kh::SceneManager::LoadScene("Race_Track_02-2"); }
