// JavaScript that SDL's audio calls in the page. Emscripten's own SDL port would bring it in;
// SDL built from source does not, so the game's page hook names it as a dependency here.
mergeInto(LibraryManager.library, {
  wb_page_library__deps: ["$autoResumeAudioContext", "$dynCall"],
  wb_page_library: function () {},
});
