/*
 * Hides `back` on each enable and polls Escape every frame.
 */
#include "menu/OnBack.h"

#include "platform/Application.h"
#include "platform/Input.h"

void OnBack::OnEnable() { back->SetActive(false); }

void OnBack::Update() {
    if (kh::Input::GetKeyDown(kh::KeyCode::Escape)) kh::Application::Quit();
}
