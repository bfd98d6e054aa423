// The look of the windows, controls, menus and message boxes: the backend's own style sheet,
// whatever page hosts it.

var LibraryVelmoraStyle = {
  $VWStyle: {
    css:
      '#vw-main{display:flex;justify-content:center}' +
      '.vw-main-frame{position:relative;margin:0 auto;overflow:hidden;width:0;height:0}' +
      '.vw-window{width:max-content;transform-origin:0 0;background:#f0f0f0}' +
      '.vw-main{box-shadow:0 1px 4px rgba(0,0,0,.25)}' +
      '#vw-layer>.vw-window{position:absolute;border:1px solid #8a8a9a;box-shadow:0 4px 18px rgba(0,0,0,.3)}' +
      '.vw-titlebar{display:flex;align-items:center;height:28px;padding-left:10px;background:#dde1ee;cursor:move;user-select:none;touch-action:none}' +
      '.vw-titlebar[hidden]{display:none}' +
      '.vw-caption{flex:1;font-size:13px;white-space:nowrap;overflow:hidden}' +
      '.vw-close{width:40px;height:28px;border:0;background:none;font-size:20px;cursor:pointer}' +
      '.vw-close:hover,.vw-close:focus-visible{background:#d32f2f;color:#fff}' +
      '.vw-content{position:relative;overflow:hidden;font-family:system-ui,"Segoe UI","DejaVu Sans",sans-serif}' +
      '.vw-control{position:absolute;box-sizing:border-box;margin:0}' +
      '.vw-field{padding:0 2px;border:1px solid #7a7a7a;border-radius:0;background:#fff;font:inherit;line-height:1}' +
      '.vw-field:focus{outline:2px solid #3b6fd4;outline-offset:0}' +
      '.vw-label{display:flex;white-space:pre;pointer-events:none;line-height:1.25;user-select:none}' +
      '.vw-canvas{touch-action:manipulation;-webkit-tap-highlight-color:transparent}' +
      '.vw-separator{border-top:1px solid #a0a0a0;border-bottom:1px solid #fff;height:2px!important}' +
      '.vw-area{resize:none;padding:2px 4px;font:inherit;line-height:1.3;border:0}' +
      '.vw-menubar{display:flex;background:#f4f4f4;border-bottom:1px solid #d8d8d8;font-size:14px;user-select:none}' +
      '.vw-menu-wrap{position:relative}' +
      '.vw-menu-title{border:0;background:none;padding:4px 10px;font:inherit;cursor:default;color:inherit}' +
      '.vw-menu-title[aria-expanded=true],.vw-menu-title:focus-visible{background:#3b6fd4;color:#fff;outline:0}' +
      '.vw-menu{position:absolute;z-index:1000;left:0;top:100%;min-width:190px;padding:3px 0;background:#fff;border:1px solid #a8a8b4;box-shadow:0 3px 10px rgba(0,0,0,.25)}' +
      '.vw-menu[hidden]{display:none}' +
      '.vw-menu-item{display:flex;justify-content:space-between;padding:4px 14px 4px 22px;white-space:nowrap;cursor:default}' +
      '.vw-menu-item:focus,.vw-menu-item:hover{background:#3b6fd4;color:#fff;outline:0}' +
      '.vw-menu-item[aria-disabled=true]{color:#9a9a9a;background:none}' +
      '.vw-shortcut{margin-left:28px;opacity:.75}' +
      '.vw-menu-separator{border-top:1px solid #ddd;margin:3px 0}' +
      '.vw-backdrop{position:fixed;inset:0;z-index:100000;display:flex;align-items:center;justify-content:center;background:rgba(0,0,0,.18)}' +
      '.vw-box{min-width:260px;max-width:min(440px,92vw);background:#f6f6f6;border:1px solid #8a8a9a;box-shadow:0 6px 24px rgba(0,0,0,.35)}' +
      '.vw-box-title{padding:6px 10px;background:#dde1ee;font-size:13px}' +
      '.vw-box-body{display:flex;gap:14px;align-items:flex-start;padding:18px 18px 8px}' +
      '.vw-box-text{margin:6px 0 0;white-space:pre-wrap}' +
      '.vw-box-buttons{display:flex;justify-content:flex-end;padding:10px 14px 14px}' +
      '.vw-ok{min-width:84px;padding:5px 12px;font:inherit}' +
      '#vw-note{position:fixed;left:50%;bottom:16px;transform:translateX(-50%);max-width:90vw;padding:8px 14px;background:#222;color:#fff;border-radius:4px}' +
      '#vw-note[hidden]{display:none}',
    install: function() {
      const style = document.createElement('style');
      style.textContent = VWStyle.css;
      document.head.appendChild(style);
    },
  },
};

mergeInto(LibraryManager.library, LibraryVelmoraStyle);
